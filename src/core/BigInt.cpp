#include "core/BigInt.h"

// Sections: magnitude routines (compare, add, subtract, multiply, divide);
// construction from numbers and texts; arithmetic and comparison operators;
// texts (decimal, unit, scientific); percent, setZero, mul_pow.

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <utility>

#if defined(__SSE2__) && !defined(CM_BIGINT_SCALAR)
#include <emmintrin.h>

#include "core/Error.h"
#endif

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
    if constexpr (std::endian::native == std::endian::little) {
        // Four non-negative limbs read as one little-endian word order like the
        // limbs read from the top, so whole words compare at once.
        for (int i = (na - 1) / 4 * 4; i >= 0; i -= 4) {
            uint64_t x = 0;
            uint64_t y = 0;
            std::memcpy(&x, a + i, sizeof x);
            std::memcpy(&y, b + i, sizeof y);
            if (x != y) {
                return x < y ? -1 : 1;
            }
        }
        return 0;
    }
    for (int i = na - 1; i >= 0; --i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

// Products and quotients work on pairs of limbs, digits of base 10^6, which
// quarters the number of digit products and keeps them within 64 bits.
constexpr int64_t kPairBase = int64_t{kBase} * kBase;
constexpr int kPairs = kWide / 2;

// Packs count limbs into base-10^6 digits; returns their count.
int packPairs(const Limb* limbs, int count, int64_t* out) {
    const int pairs = (count + 1) / 2;
    for (int k = 0; k < pairs; ++k) {
        const int high = 2 * k + 1 < count ? limbs[2 * k + 1] : 0;
        out[k] = limbs[2 * k] + int64_t{kBase} * high;
    }
    return pairs;
}

// Writes 2 * count limbs.
void unpackPairs(const int64_t* digits, int count, Limb* out) {
    for (int k = 0; k < count; ++k) {
        out[2 * k] = static_cast<Limb>(digits[k] % kBase);
        out[2 * k + 1] = static_cast<Limb>(digits[k] / kBase);
    }
}

// out = |a| * |b|; out has room for na + nb + 2 limbs. Each output digit is
// summed in a register, column by column; a column stays below 32 * 10^12.
int multiplyLimbs(const Limb* a, int na, const Limb* b, int nb, Limb* out) {
    int64_t x[kPairs];
    int64_t y[kPairs];
    const int px = packPairs(a, na, x);
    const int py = packPairs(b, nb, y);
    const int n = px + py;
    int64_t digits[kPairs];
    uint64_t carry = 0;
    for (int k = 0; k < n - 1; ++k) {
        uint64_t sum = carry;
        const int last = std::min(k, px - 1);
        for (int i = std::max(0, k - py + 1); i <= last; ++i) {
            sum += static_cast<uint64_t>(x[i] * y[k - i]);
        }
        digits[k] = static_cast<int64_t>(sum % kPairBase);
        carry = sum / kPairBase;
    }
    digits[n - 1] = static_cast<int64_t>(carry);
    unpackPairs(digits, n, out);
    return trimmedCount(out, 2 * n);
}

#if defined(__SSE2__) && !defined(CM_BIGINT_SCALAR)
// The 60 limbs as seven vectors of eight lanes and a last one of four.
constexpr int kVectors = 8;

__m128i loadLimbs(const Limb* limbs, int v) {
    return v < kVectors - 1 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(limbs + 8 * v))
                            : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(limbs + 8 * v));
}

void storeLimbs(Limb* limbs, int v, __m128i x) {
    if (v < kVectors - 1) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(limbs + 8 * v), x);
    } else {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(limbs + 8 * v), x);
    }
}

// The limbs of |a| + |b| (or |a| - |b|) in the first `Used` vectors, the rest
// cleared. Each lane that leaves 0..999 moves 1000 into its carry (or takes
// 1000 for its borrow), and the carry or borrow moves up one lane. A lane then
// leaves 0..999 again only if it held 999 and took a carry (or 0 and a
// borrow); the answer says whether that rare case needs a ripple by hand.
template <bool Subtract, int Used>
[[gnu::always_inline]] inline bool addVectors(const Limb* a, const Limb* b, Limb* r) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i k999 = _mm_set1_epi16(kBase - 1);
    const __m128i k1000 = _mm_set1_epi16(kBase);
    __m128i previous = zero;
    __m128i outside = zero;
#pragma GCC unroll 8
    for (int v = 0; v < Used; ++v) {
        const __m128i x = loadLimbs(a, v);
        const __m128i y = loadLimbs(b, v);
        __m128i t = Subtract ? _mm_sub_epi16(x, y) : _mm_add_epi16(x, y);
        // All ones in the lanes that carry (or borrow).
        const __m128i moved = Subtract ? _mm_cmpgt_epi16(zero, t) : _mm_cmpgt_epi16(t, k999);
        const __m128i incoming = _mm_or_si128(_mm_slli_si128(moved, 2), _mm_srli_si128(previous, 14));
        previous = moved;
        if constexpr (Subtract) {
            t = _mm_add_epi16(_mm_add_epi16(t, _mm_and_si128(moved, k1000)), incoming);
            outside = _mm_or_si128(outside, _mm_cmpgt_epi16(zero, t));
        } else {
            t = _mm_sub_epi16(_mm_sub_epi16(t, _mm_and_si128(moved, k1000)), incoming);
            outside = _mm_or_si128(outside, _mm_cmpgt_epi16(t, k999));
        }
        storeLimbs(r, v, t);
    }
#pragma GCC unroll 8
    for (int v = Used; v < kVectors; ++v) {
        storeLimbs(r, v, zero);
    }
    return _mm_movemask_epi8(outside) != 0;
}

// addVectors for a run-time count of vectors (1..8), each count unrolled.
template <bool Subtract, size_t... Counts>
[[gnu::always_inline]] inline bool addVectors(int used, const Limb* a, const Limb* b, Limb* r,
                                              std::index_sequence<Counts...>) {
    bool outside = false;
    (void)((used == static_cast<int>(Counts) + 1 &&
            (outside = addVectors<Subtract, Counts + 1>(a, b, r), true)) ||
           ...);
    return outside;
}

template <bool Subtract>
[[gnu::always_inline]] inline bool addVectors(int used, const Limb* a, const Limb* b, Limb* r) {
    return addVectors<Subtract>(used, a, b, r, std::make_index_sequence<kVectors>{});
}
#endif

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
        if (count <= drop) {
            return BigInt();
        }
        const int n = trimmedCount(limbs + drop, count - drop);
        if (n > kMax) {
            return saturated(sign);
        }
        BigInt r{BigInt::Uninitialized{}};
        std::copy(limbs + drop, limbs + drop + n, r.m_data.begin());
        std::fill(r.m_data.begin() + n, r.m_data.end(), Limb{0});
        r.m_size = static_cast<int16_t>(n);
        r.m_sign = static_cast<int16_t>(r.isZero() ? 1 : sign);
        return r;
    }

    static int compareMagnitude(const BigInt& a, const BigInt& b) {
        return compareLimbs(a.m_data.data(), a.m_size, b.m_data.data(), b.m_size);
    }

    [[gnu::always_inline]] static BigInt bigint_add(const BigInt& a, const BigInt& b, int sign) {
        const int n = std::max(a.m_size, b.m_size);
        BigInt r{BigInt::Uninitialized{}};
        r.m_sign = static_cast<int16_t>(sign);
#if defined(__SSE2__) && !defined(CM_BIGINT_SCALAR)
        if (n < kMax) {
            if (addVectors<false>(n / 8 + 1, a.m_data.data(), b.m_data.data(), r.m_data.data())) {
                for (int i = 0; i < n; ++i) {
                    if (r.m_data[static_cast<size_t>(i)] >= kBase) {
                        r.m_data[static_cast<size_t>(i)] =
                            static_cast<Limb>(r.m_data[static_cast<size_t>(i)] - kBase);
                        ++r.m_data[static_cast<size_t>(i + 1)];
                    }
                }
            }
            r.m_size = static_cast<int16_t>(n + (r.m_data[static_cast<size_t>(n)] != 0 ? 1 : 0));
            return r;  // one named result everywhere, so it is built in place
        }
#endif
        int carry = 0;
        for (int i = 0; i < kMax; ++i) {
            const int sum = a.m_data[static_cast<size_t>(i)] + b.m_data[static_cast<size_t>(i)] + carry;
            carry = sum >= kBase ? 1 : 0;
            r.m_data[static_cast<size_t>(i)] = static_cast<Limb>(sum - carry * kBase);
        }
        if (carry != 0) {
            r = saturated(sign);
            return r;
        }
        r.m_size = static_cast<int16_t>(n < kMax && r.m_data[static_cast<size_t>(n)] != 0 ? n + 1 : n);
        return r;
    }

    // |a| - |b| for |a| >= |b|.
    [[gnu::always_inline]] static BigInt bigint_sub(const BigInt& a, const BigInt& b, int sign) {
        BigInt r{BigInt::Uninitialized{}};
#if defined(__SSE2__) && !defined(CM_BIGINT_SCALAR)
        if (addVectors<true>((a.m_size + 7) / 8, a.m_data.data(), b.m_data.data(), r.m_data.data())) {
            for (int i = 0; i + 1 < a.m_size; ++i) {
                if (r.m_data[static_cast<size_t>(i)] < 0) {
                    r.m_data[static_cast<size_t>(i)] =
                        static_cast<Limb>(r.m_data[static_cast<size_t>(i)] + kBase);
                    --r.m_data[static_cast<size_t>(i + 1)];
                }
            }
        }
#else
        int borrow = 0;
        for (int i = 0; i < kMax; ++i) {
            const int d = a.m_data[static_cast<size_t>(i)] - borrow - b.m_data[static_cast<size_t>(i)];
            borrow = d < 0 ? 1 : 0;
            r.m_data[static_cast<size_t>(i)] = static_cast<Limb>(d + borrow * kBase);
        }
#endif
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
    // base 10^6 with the divisor normalised so that its top digit is at least
    // half the base; each quotient digit is estimated from the top digits and
    // corrected at most twice, then once more by adding back.
    static BigInt bigint_div(const BigInt& a, const BigInt& b, int sign) {
        int64_t u[kPairs + 1];
        int64_t v[kPairs];
        const int m = packPairs(a.m_data.data(), a.m_size, u);
        const int n = packPairs(b.m_data.data(), b.m_size, v);
        int64_t quotient[kPairs] = {};
        Limb limbs[kWide];
        if (n == 1) {
            const int64_t d = v[0];
            int64_t rest = 0;
            for (int i = m - 1; i >= 0; --i) {
                const int64_t t = rest * kPairBase + u[i];
                quotient[i] = t / d;
                rest = t % d;
            }
            unpackPairs(quotient, m, limbs);
            return fromLimbs(limbs, 2 * m, sign, 0);
        }
        const int64_t scale = kPairBase / (v[n - 1] + 1);
        auto normalise = [scale](int64_t* digits, int count) {
            int64_t carry = 0;
            for (int i = 0; i < count; ++i) {
                const int64_t t = digits[i] * scale + carry;
                digits[i] = t % kPairBase;
                carry = t / kPairBase;
            }
            return carry;
        };
        u[m] = normalise(u, m);
        normalise(v, n);
        const int64_t top = v[n - 1];
        const int64_t next = v[n - 2];
        for (int j = m - n; j >= 0; --j) {
            const int64_t num = u[j + n] * kPairBase + u[j + n - 1];
            int64_t q = num / top;
            int64_t r = num % top;
            while (q >= kPairBase || q * next > r * kPairBase + u[j + n - 2]) {
                --q;
                r += top;
                if (r >= kPairBase) {
                    break;
                }
            }
            // u[j..j+n] -= q * v
            int64_t borrow = 0;
            for (int i = 0; i < n; ++i) {
                const int64_t p = q * v[i];
                int64_t t = u[i + j] - borrow - p % kPairBase;
                borrow = p / kPairBase;
                if (t < 0) {
                    const int64_t up = (-t + kPairBase - 1) / kPairBase;
                    t += up * kPairBase;
                    borrow += up;
                }
                u[i + j] = t;
            }
            u[j + n] -= borrow;
            if (u[j + n] < 0) {
                // The estimate was one too large: add v back.
                --q;
                int64_t carry = 0;
                for (int i = 0; i < n; ++i) {
                    const int64_t t = u[i + j] + v[i] + carry;
                    u[i + j] = t % kPairBase;
                    carry = t / kPairBase;
                }
                u[j + n] += carry;
            }
            quotient[j] = q;
        }
        unpackPairs(quotient, m - n + 1, limbs);
        return fromLimbs(limbs, 2 * (m - n + 1), sign, 0);
    }

    // r = the number spelled by w followed by f, with zeros appended up to
    // `scale` digits after w (f is already cut to `scale`). Every limb of r is
    // written, so r may start uninitialised.
    static void assignDigits(BigInt& r, std::string_view w, std::string_view f, size_t scale, bool negative) {
        const size_t pad = scale - f.size();
        w.remove_prefix(std::min(w.find_first_not_of('0'), w.size()));
        if (w.empty()) {
            f.remove_prefix(std::min(f.find_first_not_of('0'), f.size()));
        }
        const size_t digits = w.empty() && f.empty() ? 0 : w.size() + f.size() + pad;
        if (digits > static_cast<size_t>(kMax) * 3) {
            r.m_data.fill(kBase - 1);
            r.m_size = kMax;
            r.m_sign = negative ? -1 : 1;
            return;
        }
        char text[kMax * 3];
        char* end = std::copy(w.begin(), w.end(), text);
        end = std::copy(f.begin(), f.end(), end);
        std::fill(end, end + (digits == 0 ? 0 : pad), '0');
        const int n = static_cast<int>((digits + 2) / 3);
        for (int i = 0; i < n; ++i) {
            const size_t stop = digits - 3 * static_cast<size_t>(i);
            int limb = 0;
            for (size_t k = stop >= 3 ? stop - 3 : 0; k < stop; ++k) {
                limb = limb * 10 + (text[k] - '0');
            }
            r.m_data[static_cast<size_t>(i)] = static_cast<Limb>(limb);
        }
        std::fill(r.m_data.begin() + n, r.m_data.end(), Limb{0});
        r.m_size = static_cast<int16_t>(std::max(n, 1));
        r.m_sign = negative && n > 0 ? -1 : 1;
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
    throw Traced<std::invalid_argument>(message);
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

BigInt::BigInt(double value) : m_data{} {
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

BigInt::BigInt(const char* text) : m_data{} {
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
        BigIntOps::assignDigits(*this, text.substr(start), {}, 0, start == 1);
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
    BigIntOps::assignDigits(*this, text.substr(wholeStart, wholeEnd - wholeStart),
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
    const double scaled = f * 1000.0;
    const double whole = std::fabs(scaled);
    if (whole < 4294967296.0) {
        // The usual factor: a whole number of thousandths below 2^32, times
        // this value one base-10^6 digit at a time, then the lowest limb dropped.
        const uint64_t thousandths = static_cast<uint64_t>(whole);
        if (thousandths == 0 || isZero()) {
            return BigInt();
        }
        int64_t digits[kPairs];
        const int pairs = packPairs(m_data.data(), m_size, digits);
        Limb wide[kWide];
        uint64_t carry = 0;
        int count = 0;
        for (int k = 0; k < pairs || carry != 0; ++k) {
            const uint64_t t = (k < pairs ? static_cast<uint64_t>(digits[k]) * thousandths : 0) + carry;
            const uint64_t low = t % kPairBase;
            carry = t / kPairBase;
            wide[count++] = static_cast<Limb>(low % kBase);
            wide[count++] = static_cast<Limb>(low / kBase);
        }
        return BigIntOps::fromLimbs(wide, count, scaled < 0 ? -m_sign : m_sign, 1);
    }
    if (whole >= 1e180) {
        // The thousandfold is beyond the capacity; a factor this large has no fraction.
        return *this * BigInt(f);
    }
    const BigInt thousandths(scaled);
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

namespace {

// The number part of the unit text: three significant digits, cut.
char* writeNumberPart(char* out, const BigInt& v) {
    const int top = v.data()[static_cast<size_t>(v.size() - 1)];
    out = writePlain(out, top);
    if (v.size() > 1 && top <= 99) {
        const int next = v.data()[static_cast<size_t>(v.size() - 2)];
        *out++ = '.';
        *out++ = static_cast<char>('0' + next / 100);
        if (top <= 9) {
            *out++ = static_cast<char>('0' + next / 10 % 10);
        }
    }
    return out;
}

}  // namespace

// Short texts are written straight into the string's own buffer.
std::string BigInt::getNumberStr() const {
    std::string text(7, '\0');
    text.resize(static_cast<size_t>(writeNumberPart(text.data(), *this) - text.data()));
    return text;
}

std::string BigInt::getUnitName() const {
    return std::string(UnitList[static_cast<size_t>(m_size - 1)]);
}

std::string BigInt::toUnit() const {
    std::string text(7, '\0');
    char* out = writeNumberPart(text.data(), *this);
    for (const char c : UnitList[static_cast<size_t>(m_size - 1)]) {
        *out++ = c;
    }
    text.resize(static_cast<size_t>(out - text.data()));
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
