// Feeds arbitrary text to the BigInt text constructor and checks the record's
// invariants, the decimal text round trip and the unit text. Input with a line
// break is also read as two values whose sum, products and quotient are checked.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/BigInt.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "BigInt invariant broken: %s\n", what);
        std::abort();
    }
}

void checkRecord(const cm::BigInt& v) {
    check(v.size() >= 1 && v.size() <= cm::BigInt::kMaxLimbs, "size in 1..60");
    for (int i = 0; i < cm::BigInt::kMaxLimbs; ++i) {
        const int limb = v.data()[static_cast<size_t>(i)];
        check(limb >= 0 && limb <= 999, "limbs in 0..999");
        check(i < v.size() || limb == 0, "zero limbs above the count");
    }
    check(v.size() == 1 || v.data()[static_cast<size_t>(v.size() - 1)] != 0, "non-zero top limb");
    check(v.sign() == 1 || v.sign() == -1, "sign is +1 or -1");
    check(!v.isZero() || v.sign() == 1, "no negative zero");
    check(cm::BigInt(v.toString()) == v, "decimal text reads back");
    check(v.getNumberStr() + v.getUnitName() == v.toUnit(), "number and unit make the unit text");
}

cm::BigInt magnitude(const cm::BigInt& v) {
    return v.sign() < 0 ? cm::BigInt::ZERO - v : v;
}

bool saturated(const cm::BigInt& v) {
    return v.length() == 180 && magnitude(v) == cm::BigInt(std::string(180, '9'));
}

void checkPair(const cm::BigInt& a, const cm::BigInt& b) {
    const cm::BigInt sum = a + b;
    checkRecord(sum);
    if (!saturated(sum)) {
        check(sum - b == a, "(a + b) - b == a");
    }
    const cm::BigInt product = a * b;
    checkRecord(product);
    if (!b.isZero() && !saturated(product)) {
        check(product / b == a, "(a * b) / b == a");
    }
    // A plain factor k + 0.5 keeps its half: a * (k + 0.5) == a * (2k + 1) / 2.
    const int k = b.data()[0];
    const cm::BigInt scaled = a * (k + 0.5);
    checkRecord(scaled);
    const cm::BigInt odd = a * cm::BigInt(2 * k + 1);
    if (!saturated(odd)) {
        check(scaled == odd / cm::BigInt::TWO, "a * (k + 0.5) == a * (2k + 1) / 2");
    }
    if (!b.isZero()) {
        const cm::BigInt q = a / b;
        checkRecord(q);
        const cm::BigInt rest = a - q * b;
        check(magnitude(rest) < magnitude(b), "remainder below the divisor");
        check(rest.isZero() || rest.sign() == a.sign(), "remainder takes the sign of the dividend");
    }
}

bool read(std::string_view text, cm::BigInt& out) {
    try {
        out = cm::BigInt(text);
        return true;
    } catch (const std::invalid_argument&) {
        return false;  // the defined refusal of a malformed text
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    cm::BigInt whole;
    if (read(text, whole)) {
        checkRecord(whole);
    }
    const size_t split = text.find('\n');
    cm::BigInt a;
    cm::BigInt b;
    if (split != std::string_view::npos && read(text.substr(0, split), a) &&
        read(text.substr(split + 1), b)) {
        checkRecord(a);
        checkRecord(b);
        checkPair(a, b);
    }
    return 0;
}
