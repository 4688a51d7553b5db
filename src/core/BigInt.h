#pragma once
// Signed decimal big integer in a fixed-size record: 60 limbs of base 1000,
// least significant first, a limb count and a sign. The limbs live in the
// record itself: a copy is one record copy and no arithmetic allocates.
//
// Zero is one limb 0 with sign +1 (there is no negative zero); limbs above the
// count are 0. Results that would need more than 60 limbs saturate at the
// largest 60-limb value (sixty limbs of 999) with the result's sign.
//
// A plain number or a text mixed into the arithmetic is converted by the
// explicit constructor first (a number loses its fraction), except as a factor
// of a multiplication, where a floating number keeps three decimals:
// x * f is x * trunc(f * 1000) / 1000, truncated toward zero.

#include <array>
#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

namespace cm {

namespace bigint_detail {
template <class T>
concept PlainNumber = std::is_arithmetic_v<T> && !std::same_as<std::remove_cv_t<T>, bool>;
template <class T>
concept Text = std::convertible_to<const T&, std::string_view>;
// What mixes with a BigInt in arithmetic and comparisons.
template <class T>
concept Operand = PlainNumber<T> || Text<T>;
}  // namespace bigint_detail

class BigInt {
public:
    static constexpr int kMaxLimbs = 60;
    static constexpr int kBase = 1000;
    using Limbs = std::array<int16_t, kMaxLimbs>;

    static const BigInt ZERO;
    static const BigInt ONE;
    static const BigInt TWO;
    // Unit names by position: index 0 is the empty name, index p stands for 1000^p.
    static const std::array<std::string_view, 65> UnitList;

    constexpr BigInt() : m_data{} {}
    constexpr explicit BigInt(long long value) : m_data{} {
        setMagnitude(value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                               : static_cast<unsigned long long>(value),
                     value < 0);
    }
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, long long>) constexpr explicit BigInt(T value)
        : m_data{} {
        if constexpr (std::is_signed_v<T>) {
            *this = BigInt(static_cast<long long>(value));
        } else {
            setMagnitude(static_cast<unsigned long long>(value), false);
        }
    }
    // The whole part, truncated toward zero; NaN gives zero, an infinity or a
    // magnitude of 10^180 or more saturates.
    explicit BigInt(double value);
    template <std::floating_point T>
    requires(!std::same_as<T, double>) explicit BigInt(T value) : BigInt(static_cast<double>(value)) {}
    // A plain decimal whole number ("-" and digits) or a unit text ("1.5k", "100aa").
    // Throws std::invalid_argument for an unknown unit, a unit text without
    // digits, and a text without letters that is not the plain form.
    explicit BigInt(std::string_view text);
    // A null pointer is "nothing" and gives zero.
    explicit BigInt(const char* text);
    explicit BigInt(const std::string& text) : BigInt(std::string_view(text)) {}
    BigInt(bool) = delete;

    constexpr const Limbs& data() const { return m_data; }
    constexpr int size() const { return m_size; }
    constexpr int sign() const { return m_sign; }

    // Decimal digits of the magnitude; 0 for zero.
    int length() const;
    // Decimal text: "-" when negative, no leading zeros.
    std::string toString() const;
    // Three significant digits, cut, with the unit of the limb count; no sign.
    std::string toUnit() const;
    std::string getNumberStr() const;
    std::string getUnitName() const;
    // Exponent form of the top two limbs ("1.23e+4"); no sign.
    std::string toScientific() const;
    // Share of b in this value in percent, at most 100; signs are ignored.
    double percent(const BigInt& b) const;
    constexpr bool isZero() const { return m_size == 1 && m_data[0] == 0; }
    constexpr bool ltZero() const { return m_sign < 0 || isZero(); }
    BigInt& setZero();
    // This value times a to the power n, each step kept to three decimals.
    BigInt mul_pow(double a, int n) const;

    friend BigInt operator+(const BigInt& a, const BigInt& b);
    friend BigInt operator-(const BigInt& a, const BigInt& b);
    friend BigInt operator*(const BigInt& a, const BigInt& b);
    // Division truncates toward zero; dividing by zero gives zero.
    friend BigInt operator/(const BigInt& a, const BigInt& b);
    friend bool operator==(const BigInt& a, const BigInt& b);
    friend std::strong_ordering operator<=>(const BigInt& a, const BigInt& b);

    template <bigint_detail::Operand T>
    friend BigInt operator+(const BigInt& a, const T& b) {
        return a + BigInt(b);
    }
    template <bigint_detail::Operand T>
    friend BigInt operator+(const T& a, const BigInt& b) {
        return BigInt(a) + b;
    }
    template <bigint_detail::Operand T>
    friend BigInt operator-(const BigInt& a, const T& b) {
        return a - BigInt(b);
    }
    template <bigint_detail::Operand T>
    friend BigInt operator-(const T& a, const BigInt& b) {
        return BigInt(a) - b;
    }
    template <bigint_detail::Operand T>
    friend BigInt operator*(const BigInt& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>) {
            return a.mulFactor(static_cast<double>(b));
        } else {
            return a * BigInt(b);
        }
    }
    template <bigint_detail::Operand T>
    friend BigInt operator*(const T& a, const BigInt& b) {
        return b * a;
    }
    template <bigint_detail::Operand T>
    friend BigInt operator/(const BigInt& a, const T& b) {
        return a / BigInt(b);
    }
    template <bigint_detail::Operand T>
    friend BigInt operator/(const T& a, const BigInt& b) {
        return BigInt(a) / b;
    }
    template <bigint_detail::Operand T>
    friend bool operator==(const BigInt& a, const T& b) {
        return a == BigInt(b);
    }
    template <bigint_detail::Operand T>
    friend std::strong_ordering operator<=>(const BigInt& a, const T& b) {
        return a <=> BigInt(b);
    }

private:
    friend struct BigIntOps;
    // For results whose every limb is written by the operation.
    struct Uninitialized {};
    explicit BigInt(Uninitialized) {}

    constexpr void setMagnitude(unsigned long long magnitude, bool negative) {
        m_size = 0;
        do {
            m_data[static_cast<size_t>(m_size++)] = static_cast<int16_t>(magnitude % kBase);
            magnitude /= kBase;
        } while (magnitude != 0);
        m_sign = negative && !isZero() ? -1 : 1;
    }
    // x * trunc(f * 1000) / 1000, truncated toward zero.
    BigInt mulFactor(double f) const;

    Limbs m_data;
    int16_t m_size = 1;
    int16_t m_sign = 1;
};

// Writes the decimal text.
std::ostream& operator<<(std::ostream& out, const BigInt& value);

inline constexpr BigInt BigInt::ZERO{};
inline constexpr BigInt BigInt::ONE{1LL};
inline constexpr BigInt BigInt::TWO{2LL};
inline constexpr std::array<std::string_view, 65> BigInt::UnitList{
    "",   "k",  "m",  "b",  "t",  "q",  "u",  "s",  "v",  "w",  "x",  "y",  "z",  "aa", "ab", "ac", "ad",
    "ae", "af", "ag", "ah", "ai", "aj", "ak", "al", "am", "an", "ao", "ap", "aq", "ar", "as", "at", "au",
    "av", "aw", "ax", "ay", "az", "ba", "bb", "bc", "bd", "be", "bf", "bg", "bh", "bi", "bj", "bk", "bl",
    "bm", "bn", "bo", "bp", "bq", "br", "bs", "bt", "bu", "bv", "bw", "bx", "by", "bz"};

}  // namespace cm
