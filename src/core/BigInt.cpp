#include "core/BigInt.h"

// Sections: magnitude routines (compare, add, subtract, multiply, divide);
// construction from numbers and texts; arithmetic and comparison operators;
// texts (decimal, unit, scientific); percent, setZero, mul_pow.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <stdexcept>

namespace cm {

namespace {

using Limb = int16_t;
constexpr int kMax = BigInt::kMaxLimbs;
constexpr int kBase = BigInt::kBase;
// Working room for a product of two operands of up to 64 limbs.
constexpr int kWide = 128;

// Highest non-zero limb plus one, at least 1.
int trimmedCount(const Limb* limbs, int count) {
    while (count > 1 && limbs[count - 1] == 0) {
        --count;
    }
    return std::max(count, 1);
}

// -1, 0 or 1 as |a| is below, equal to or above |b|; limbs above a count are 0.
int compareLimbs(const Limb* a, int na, const Limb* b, int nb) {
    if (na != nb) {
        return na < nb ? -1 : 1;
    }
    for (int i = na - 1; i >= 0; --i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

// out = |a| * |b| limb by limb; out has room for na + nb limbs. Column sums stay
// below 64 * 999 * 999 < 2^32, so the carries are resolved in one pass.
int multiplyLimbs(const Limb* a, int na, const Limb* b, int nb, Limb* out) {
    uint32_t columns[kWide];
    const int n = na + nb;
    std::fill(columns, columns + n, 0u);
    for (int i = 0; i < na; ++i) {
        const uint32_t ai = static_cast<uint32_t>(a[i]);
        if (ai == 0) {
            continue;
        }
        uint32_t* row = columns + i;
        for (int j = 0; j < nb; ++j) {
            row[j] += ai * static_cast<uint32_t>(b[j]);
        }
    }
    uint32_t carry = 0;
    for (int k = 0; k < n; ++k) {
        const uint32_t t = columns[k] + carry;
        out[k] = static_cast<Limb>(t % kBase);
        carry = t / kBase;
    }
    return trimmedCount(out, n);
}

}  // namespace

// The routines that reach into the record.
struct BigIntOps {
    static BigInt saturated(int sign) {
        BigInt r;
        r.m_data.fill(kBase - 1);
        r.m_size = kMax;
        r.m_sign = static_cast<int16_t>(sign);
        return r;
    }

    // The record for |limbs[drop..count)| with the given sign: the low `drop`
    // limbs are cut off (a division by 1000^drop, truncated), the count is
    // trimmed, zero gets sign +1 and anything above 60 limbs saturates.
    static BigInt fromLimbs(const Limb* limbs, int count, int sign, int drop) {
        BigInt r;
        if (count <= drop) {
            return r;
        }
        const int n = trimmedCount(limbs + drop, count - drop);
        if (n > kMax) {
            return saturated(sign);
        }
        std::copy(limbs + drop, limbs + drop + n, r.m_data.begin());
        r.m_size = static_cast<int16_t>(n);
        r.m_sign = static_cast<int16_t>(r.isZero() ? 1 : sign);
        return r;
    }

    static int compareMagnitude(const BigInt& a, const BigInt& b) {
        return compareLimbs(a.m_data.data(), a.m_size, b.m_data.data(), b.m_size);
    }

    static BigInt bigint_add(const BigInt& a, const BigInt& b, int sign) {
        BigInt r;
        const int n = std::max(a.m_size, b.m_size);
        int carry = 0;
        for (int i = 0; i < n; ++i) {
            const int s = a.m_data[static_cast<size_t>(i)] + b.m_data[static_cast<size_t>(i)] + carry;
            carry = s >= kBase ? 1 : 0;
            r.m_data[static_cast<size_t>(i)] = static_cast<Limb>(s - carry * kBase);
        }
        if (carry != 0) {
            if (n == kMax) {
                return saturated(sign);
            }
            r.m_data[static_cast<size_t>(n)] = 1;
        }
        r.m_size = static_cast<int16_t>(n + carry);
        r.m_sign = static_cast<int16_t>(sign);
        return r;
    }

    // |a| - |b| for |a| >= |b|.
    static BigInt bigint_sub(const BigInt& a, const BigInt& b, int sign) {
        BigInt r;
        int borrow = 0;
        for (int i = 0; i < a.m_size; ++i) {
            int d = a.m_data[static_cast<size_t>(i)] - borrow - b.m_data[static_cast<size_t>(i)];
            borrow = d < 0 ? 1 : 0;
            r.m_data[static_cast<size_t>(i)] = static_cast<Limb>(d + borrow * kBase);
        }
        r.m_size = static_cast<int16_t>(trimmedCount(r.m_data.data(), a.m_size));
        r.m_sign = static_cast<int16_t>(r.isZero() ? 1 : sign);
        return r;
    }

    // |a| * |b| / 1000^drop, truncated, with the given sign.
    static BigInt bigint_mul(const BigInt& a, const BigInt& b, int sign, int drop) {
        if (a.isZero() || b.isZero()) {
            return BigInt();
        }
        Limb wide[kWide];
        const int n = multiplyLimbs(a.m_data.data(), a.m_size, b.m_data.data(), b.m_size, wide);
        return fromLimbs(wide, n, sign, drop);
    }

    // Quotient of the magnitudes, truncated; |a| >= |b| > 0. Long division in
    // base 1000 with the divisor normalised so that its top limb is at least 500
    // and each quotient limb is estimated from the top limbs (off by at most 2).
    static BigInt bigint_div(const BigInt& a, const BigInt& b, int sign) {
        const int m = a.m_size;
        const int n = b.m_size;
        Limb quotient[kMax] = {};
        if (n == 1) {
            const int d = b.m_data[0];
            int rest = 0;
            for (int i = m - 1; i >= 0; --i) {
                const int t = rest * kBase + a.m_data[static_cast<size_t>(i)];
                quotient[i] = static_cast<Limb>(t / d);
                rest = t % d;
            }
            return fromLimbs(quotient, m, sign, 0);
        }
        const int scale = kBase / (b.m_data[static_cast<size_t>(n - 1)] + 1);
        int u[kMax + 1];
        int v[kMax];
        int carry = 0;
        for (int i = 0; i < m; ++i) {
            const int t = a.m_data[static_cast<size_t>(i)] * scale + carry;
            u[i] = t % kBase;
            carry = t / kBase;
        }
        u[m] = carry;
        carry = 0;
        for (int i = 0; i < n; ++i) {
            const int t = b.m_data[static_cast<size_t>(i)] * scale + carry;
            v[i] = t % kBase;
            carry = t / kBase;
        }
        const int top = v[n - 1];
        const int next = v[n - 2];
        for (int j = m - n; j >= 0; --j) {
            const int num = u[j + n] * kBase + u[j + n - 1];
            int q = num / top;
            int r = num % top;
            while (q >= kBase || q * next > r * kBase + u[j + n - 2]) {
                --q;
                r += top;
                if (r >= kBase) {
                    break;
                }
            }
            // u[j..j+n] -= q * v
            int borrow = 0;
            for (int i = 0; i < n; ++i) {
                const int p = q * v[i];
                int t = u[i + j] - borrow - p % kBase;
                borrow = p / kBase;
                if (t < 0) {
                    const int up = (-t + kBase - 1) / kBase;
                    t += up * kBase;
                    borrow += up;
                }
                u[i + j] = t;
            }
            const int last = u[j + n] - borrow;
            u[j + n] = last;
            if (last < 0) {
                // The estimate was one too large: add v back.
                --q;
                int c = 0;
                for (int i = 0; i < n; ++i) {
                    const int t = u[i + j] + v[i] + c;
                    u[i + j] = t % kBase;
                    c = t / kBase;
                }
                u[j + n] += c;
            }
            quotient[j] = static_cast<Limb>(q);
        }
        return fromLimbs(quotient, m - n + 1, sign, 0);
    }

    // The number spelled by w followed by f, with zeros appended up to `scale`
    // digits after w (f is already cut to `scale`).
    static BigInt fromDigits(std::string_view w, std::string_view f, size_t scale, bool negative) {
        const size_t total = w.size() + scale;
        auto digitAt = [&](size_t k) -> int {
            if (k < w.size()) {
                return w[k] - '0';
            }
            k -= w.size();
            return k < f.size() ? f[k] - '0' : 0;
        };
        size_t first = 0;
        while (first < w.size() + f.size() && digitAt(first) == 0) {
            ++first;
        }
        if (first == w.size() + f.size()) {
            return BigInt();
        }
        const size_t digits = total - first;
        const int sign = negative ? -1 : 1;
        if (digits > static_cast<size_t>(kMax) * 3) {
            return saturated(sign);
        }
        BigInt r;
        const int n = static_cast<int>((digits + 2) / 3);
        for (int i = 0; i < n; ++i) {
            int limb = 0;
            for (int d = 2; d >= 0; --d) {
                const size_t back = static_cast<size_t>(i) * 3 + static_cast<size_t>(d);
                if (back < digits) {
                    limb = limb * 10 + digitAt(total - 1 - back);
                } else {
                    limb *= 10;
                }
            }
            r.m_data[static_cast<size_t>(i)] = static_cast<Limb>(limb);
        }
        r.m_size = static_cast<int16_t>(n);
        r.m_sign = static_cast<int16_t>(sign);
        return r;
    }
};

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Index of a unit name in UnitList (1..64), or 0 when it is none of them.
int unitIndex(std::string_view unit) {
    constexpr std::string_view kSingle = "kmbtqusvwxyz";
    if (unit.size() == 1) {
        const size_t at = kSingle.find(unit[0]);
        return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
    }
    if (unit.size() == 2 && (unit[0] == 'a' || unit[0] == 'b') && unit[1] >= 'a' && unit[1] <= 'z') {
        return 13 + (unit[0] - 'a') * 26 + (unit[1] - 'a');
    }
    return 0;
}

[[noreturn]] void badText(const char* what, std::string_view text) {
    constexpr size_t kShown = 40;
    std::string message = "BigInt: ";
    message += what;
    message += " in \"";
    message += text.substr(0, kShown);
    message += text.size() > kShown ? "...\"" : "\"";
    throw std::invalid_argument(message);
}

size_t runEnd(std::string_view s, size_t from, bool (*accept)(char)) {
    while (from < s.size() && accept(s[from])) {
        ++from;
    }
    return from;
}

int digitsOf(int limb) {
    return limb > 99 ? 3 : limb > 9 ? 2 : limb > 0 ? 1 : 0;
}

// Writes 0..999 without leading zeros; returns the end.
char* writePlain(char* out, int limb) {
    if (limb > 99) {
        *out++ = static_cast<char>('0' + limb / 100);
    }
    if (limb > 9) {
        *out++ = static_cast<char>('0' + limb / 10 % 10);
    }
    *out++ = static_cast<char>('0' + limb % 10);
    return out;
}

char* writeThree(char* out, int limb) {
    out[0] = static_cast<char>('0' + limb / 100);
    out[1] = static_cast<char>('0' + limb / 10 % 10);
    out[2] = static_cast<char>('0' + limb % 10);
    return out + 3;
}

}  // namespace

// ---- construction ----

BigInt::BigInt(double value) {
    if (std::isnan(value) || value == 0) {
        return;
    }
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    if (std::isinf(magnitude)) {
        *this = BigIntOps::saturated(negative ? -1 : 1);
        return;
    }
    constexpr double kTwo63 = 9223372036854775808.0;
    if (magnitude < kTwo63) {
        setMagnitude(static_cast<unsigned long long>(magnitude), negative);
        return;
    }
    // A whole number above 2^63: mantissa times a power of two, exactly.
    int exponent = 0;
    const double mantissa = std::frexp(magnitude, &exponent);
    BigInt r(static_cast<long long>(std::ldexp(mantissa, 53)));
    for (exponent -= 53; exponent > 0; exponent -= 20) {
        r = BigIntOps::bigint_mul(r, BigInt(1LL << std::min(exponent, 20)), 1, 0);
    }
    *this = r;
    m_sign = negative ? -1 : 1;
}

BigInt::BigInt(const char* text) {
    if (text != nullptr) {
        *this = BigInt(std::string_view(text));
    }
}

BigInt::BigInt(std::string_view text) {
    const auto letter = std::find_if(text.begin(), text.end(), isLetter);
    if (letter == text.end()) {
        const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
        if (start == text.size() || runEnd(text, start, isDigit) != text.size()) {
            badText("not a decimal number", text);
        }
        *this = BigIntOps::fromDigits(text.substr(start), {}, 0, start == 1);
        return;
    }
    const size_t unitStart = static_cast<size_t>(letter - text.begin());
    const std::string_view unit = text.substr(unitStart, runEnd(text, unitStart, isLetter) - unitStart);
    const int index = unitIndex(unit);
    if (index == 0) {
        badText("unknown unit", text);
    }
    const size_t wholeStart = runEnd(text, 0, [](char c) { return !isDigit(c); });
    if (wholeStart == text.size()) {
        badText("no digits", text);
    }
    const size_t wholeEnd = runEnd(text, wholeStart, isDigit);
    const size_t fracStart = runEnd(text, wholeEnd, [](char c) { return c == '.'; });
    const size_t fracEnd = runEnd(text, fracStart, isDigit);
    const size_t scale = static_cast<size_t>(index) * 3;
    // Any run of "-" right before the digits makes the value negative.
    const bool negative = wholeStart > 0 && text[wholeStart - 1] == '-';
    *this =
        BigIntOps::fromDigits(text.substr(wholeStart, wholeEnd - wholeStart),
                              text.substr(fracStart, std::min(fracEnd - fracStart, scale)), scale, negative);
}

// ---- arithmetic and comparison ----

BigInt operator+(const BigInt& a, const BigInt& b) {
    if (a.m_sign == b.m_sign) {
        return BigIntOps::bigint_add(a, b, a.m_sign);
    }
    return BigIntOps::compareMagnitude(b, a) <= 0 ? BigIntOps::bigint_sub(a, b, a.m_sign)
                                                  : BigIntOps::bigint_sub(b, a, b.m_sign);
}

BigInt operator-(const BigInt& a, const BigInt& b) {
    if (a.m_sign != b.m_sign) {
        return BigIntOps::bigint_add(a, b, a.m_sign);
    }
    return BigIntOps::compareMagnitude(b, a) <= 0 ? BigIntOps::bigint_sub(a, b, a.m_sign)
                                                  : BigIntOps::bigint_sub(b, a, -b.m_sign);
}

BigInt operator*(const BigInt& a, const BigInt& b) {
    return BigIntOps::bigint_mul(a, b, a.m_sign * b.m_sign, 0);
}

BigInt BigInt::mulFactor(double f) const {
    const BigInt thousandths(f * 1000.0);
    if (thousandths.m_size == kMaxLimbs && std::fabs(f) >= 1e170) {
        // The thousandfold left the capacity; a factor this large has no fraction.
        return *this * BigInt(f);
    }
    return BigIntOps::bigint_mul(*this, thousandths, m_sign * thousandths.m_sign, 1);
}

BigInt operator/(const BigInt& a, const BigInt& b) {
    if (a.isZero() || b.isZero()) {
        return BigInt();
    }
    const int sign = a.m_sign * b.m_sign;
    const int order = BigIntOps::compareMagnitude(a, b);
    if (order < 0) {
        return BigInt();
    }
    if (order == 0) {
        return BigInt(static_cast<long long>(sign));
    }
    return BigIntOps::bigint_div(a, b, sign);
}

bool operator==(const BigInt& a, const BigInt& b) {
    return a.m_sign == b.m_sign && a.m_size == b.m_size &&
           std::memcmp(a.m_data.data(), b.m_data.data(), sizeof(int16_t) * static_cast<size_t>(a.m_size)) ==
               0;
}

std::strong_ordering operator<=>(const BigInt& a, const BigInt& b) {
    if (a.m_sign != b.m_sign) {
        return a.m_sign <=> b.m_sign;
    }
    const int order = a.m_sign > 0 ? BigIntOps::compareMagnitude(a, b) : BigIntOps::compareMagnitude(b, a);
    return order <=> 0;
}

// ---- texts ----

int BigInt::length() const {
    return (m_size - 1) * 3 + digitsOf(m_data[static_cast<size_t>(m_size - 1)]);
}

std::string BigInt::toString() const {
    char buffer[1 + 3 * kMaxLimbs];
    char* out = buffer;
    if (m_sign < 0) {
        *out++ = '-';
    }
    out = writePlain(out, m_data[static_cast<size_t>(m_size - 1)]);
    for (int i = m_size - 2; i >= 0; --i) {
        out = writeThree(out, m_data[static_cast<size_t>(i)]);
    }
    return std::string(buffer, out);
}

std::ostream& operator<<(std::ostream& out, const BigInt& value) {
    return out << value.toString();
}

std::string BigInt::getNumberStr() const {
    char buffer[8];
    const int top = m_data[static_cast<size_t>(m_size - 1)];
    char* out = writePlain(buffer, top);
    if (m_size > 1 && top <= 99) {
        const int next = m_data[static_cast<size_t>(m_size - 2)];
        *out++ = '.';
        *out++ = static_cast<char>('0' + next / 100);
        if (top <= 9) {
            *out++ = static_cast<char>('0' + next / 10 % 10);
        }
    }
    return std::string(buffer, out);
}

std::string BigInt::getUnitName() const {
    return std::string(UnitList[static_cast<size_t>(m_size - 1)]);
}

std::string BigInt::toUnit() const {
    std::string text = getNumberStr();
    text += UnitList[static_cast<size_t>(m_size - 1)];
    return text;
}

std::string BigInt::toScientific() const {
    const int top = m_data[static_cast<size_t>(m_size - 1)];
    if (m_size == 1) {
        char buffer[4];
        return std::string(buffer, writePlain(buffer, top));
    }
    const double m = top * 1000.0 + m_data[static_cast<size_t>(m_size - 2)];
    char buffer[32];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, m, std::chars_format::general, 3).ptr;
    char* plus = std::find(buffer, end, '+');
    int exponent = 0;
    std::from_chars(plus + 1, end, exponent);
    end = std::to_chars(plus + 1, buffer + sizeof buffer, exponent + 3 * (m_size - 2)).ptr;
    return std::string(buffer, end);
}

// ---- percent, setZero, mul_pow ----

double BigInt::percent(const BigInt& b) const {
    const int na = m_size;
    const int nb = b.m_size;
    auto limb = [](const BigInt& v, int i) {
        return i >= 0 ? static_cast<double>(v.m_data[static_cast<size_t>(i)]) : 0.0;
    };
    double da = 0;
    double db = 0;
    if (na < nb) {
        return 100;
    }
    if (na == nb) {
        da = limb(*this, na - 1) * 1000 + (na >= 2 ? limb(*this, na - 2) : 0);
        db = limb(b, na - 1) * 1000 + (na >= 2 ? limb(b, na - 2) : 0);
    } else if (na == nb + 1) {
        da = limb(*this, na - 1) * 1000 + limb(*this, na - 2);
        db = limb(b, nb - 1);
    } else if (na == nb + 2) {
        da = limb(*this, na - 1) * 1e6 + limb(*this, na - 2) * 1000 + limb(*this, na - 3);
        db = limb(b, nb - 1);
        if (db < 10) {
            db = 0;
        }
    } else {
        return 0;
    }
    return da == 0 ? 0 : std::min(db / da * 100, 100.0);
}

BigInt& BigInt::setZero() {
    *this = BigInt();
    return *this;
}

BigInt BigInt::mul_pow(double a, int n) const {
    const BigInt factor(a * 1000.0);
    if (n <= 0) {
        return *this;
    }
    if (isZero() || factor.isZero()) {
        return BigInt();
    }
    const int sign = factor.m_sign < 0 && n % 2 == 1 ? -m_sign : m_sign;
    if (factor.m_size == 2 && factor.m_data[0] == 0 && factor.m_data[1] == 1) {
        // A factor of exactly 1 (or -1) leaves the magnitude as it is.
        BigInt r = *this;
        r.m_sign = static_cast<int16_t>(sign);
        return r;
    }
    // r carries six extra decimals; 62 limbs hold it while the result fits 60,
    // and a factor above 1 only makes it grow, so more than 62 saturates.
    constexpr int kRoom = kMaxLimbs + 2;
    Limb r[kWide] = {};
    std::copy(m_data.begin(), m_data.begin() + m_size, r + 2);
    int count = m_size + 2;
    Limb product[kWide];
    for (int step = 0; step < n; ++step) {
        const int full = multiplyLimbs(r, count, factor.m_data.data(), factor.m_size, product);
        if (full - 1 > kRoom) {
            return BigIntOps::saturated(sign);
        }
        if (full == 1) {
            return BigInt();
        }
        count = full - 1;
        std::copy(product + 1, product + full, r);
    }
    return BigIntOps::fromLimbs(r, count, sign, 2);
}

}  // namespace cm
