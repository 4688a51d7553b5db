/*
 * Pins down a signed whole number stored as up to 60 limbs of three decimal digits: how it reads,
 * calculates, compares and prints. Many results pass through expectValue, which checks the stored
 * form before the text, so a stray limb or a negative zero is found even where the text looks
 * right. Tables cover the borders; pseudo-random operands test addition against plain decimal sums
 * and division against its remainder. Results too large for 60 limbs are expected to become 180
 * nines with their sign kept.
 */
#include "core/BigInt.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace cm {
namespace {

// Built from text so that it does not lean on the multiplication under test. The largest k that
// fits is 179; from 180 on the value saturates.
BigInt pow10(int k) {
    return BigInt("1" + std::string(static_cast<size_t>(k), '0'));
}
const BigInt kMax(std::string(180, '9'));

// Deterministic random values, many of them with long runs of 9 or 0 that
// make carries and borrows travel.
class RandomValues {
public:
    uint64_t next() {
        // A xorshift step. The state must not be zero, because shifts and xors of zero give zero
        // again and the sequence would stay there.
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }
    std::string digits(int count) {
        // Kind 0 gives plain random digits, 1 runs of 0, 2 and 3 runs of 9. About one digit in
        // eight of a run is redrawn, which breaks it up.
        const uint64_t kind = next() % 4;
        std::string out;
        for (int i = 0; i < count; ++i) {
            const bool run = kind != 0 && next() % 8 != 0;
            out += run ? (kind == 1 ? '0' : '9') : static_cast<char>('0' + next() % 10);
        }
        return out;
    }
    BigInt value(int maxLimbs) {
        const int limbs = 1 + static_cast<int>(next() % static_cast<uint64_t>(maxLimbs));
        return BigInt((next() % 2 ? "-" : "") + digits(limbs * 3));
    }

private:
    uint64_t m_state = 0x9e3779b97f4a7c15ULL;
};

// Decimal sum of two digit texts, the slow obvious way.
std::string addDecimal(const std::string& x, const std::string& y) {
    std::string out;
    int carry = 0;
    // Works from the last digit back, reading the shorter text as if padded with zeros. A carry
    // keeps the loop going past both texts: 95 + 7 writes 2, then 0, then a third round writes the
    // 1 of 102.
    for (size_t i = 0; i < std::max(x.size(), y.size()) || carry != 0; ++i) {
        const int dx = i < x.size() ? x[x.size() - 1 - i] - '0' : 0;
        const int dy = i < y.size() ? y[y.size() - 1 - i] - '0' : 0;
        out.insert(out.begin(), static_cast<char>('0' + (dx + dy + carry) % 10));
        carry = (dx + dy + carry) / 10;
    }
    return out;
}

// The record's invariants: limbs 0..999, zeros above the count, a non-zero top
// limb unless the value is zero, sign +-1 and no negative zero.
void expectNormal(const BigInt& v) {
    // A failed ASSERT leaves this helper at once, which is needed because the size serves as an
    // index below.
    ASSERT_GE(v.size(), 1);
    ASSERT_LE(v.size(), BigInt::kMaxLimbs);
    for (int i = 0; i < BigInt::kMaxLimbs; ++i) {
        const int limb = v.data()[static_cast<size_t>(i)];
        EXPECT_GE(limb, 0) << i;
        EXPECT_LE(limb, i < v.size() ? 999 : 0) << i;
    }
    EXPECT_TRUE(v.size() == 1 || v.data()[static_cast<size_t>(v.size() - 1)] != 0);
    EXPECT_TRUE(v.sign() == 1 || v.sign() == -1);
    if (v.isZero()) {
        EXPECT_EQ(v.sign(), 1);
    }
}

void expectValue(const BigInt& v, const std::string& decimal) {
    expectNormal(v);
    EXPECT_EQ(v.toString(), decimal);
}

// Fractions are cut toward zero, so -0.7 gives 0 with a plus sign; NaN counts as zero.
TEST(BigInt, ConstructsFromNumbers) {
    struct Case {
        double in;
        const char* out;
    };
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {std::nan(""), "0"},
        {-0.7, "0"},
        {0.999, "0"},
        {93.4585, "93"},
        {-1617.9, "-1617"},
        {1e6, "1000000"},
        {9007199254740992.0, "9007199254740992"},
        {1e20, "100000000000000000000"},
        {-std::ldexp(1.0, 70), "-1180591620717411303424"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        expectValue(BigInt(c.in), c.out);
    }
    expectValue(BigInt(), "0");
    expectValue(BigInt(-1234567LL), "-1234567");
    // Negating this value as a long long would overflow, since its magnitude is one above the
    // largest positive one.
    expectValue(BigInt(std::numeric_limits<long long>::min()), "-9223372036854775808");
    expectValue(BigInt(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
    // Large doubles convert exactly: 1e179 is a little below 10^179.
    expectValue(
        BigInt(1.7976931348623157e179),
        "1797693134862315774485675164478073012143806770885905925556431994039321297305278088486732556077"
        "27113435511851713502607924972608135661137612733894885770854294263182938516066949660672");
    EXPECT_EQ(BigInt(1e179).toString().substr(0, 20), "99999999999999998045");
}

// 10^180 would need a 61st limb, so it becomes 180 nines, as do larger doubles and infinity.
TEST(BigInt, NumbersBeyondSixtyLimbsSaturate) {
    EXPECT_EQ(BigInt(std::numeric_limits<double>::infinity()), kMax);
    EXPECT_EQ(BigInt(-std::numeric_limits<double>::infinity()), BigInt("-" + std::string(180, '9')));
    EXPECT_EQ(BigInt(1e200), kMax);
    EXPECT_EQ(BigInt(1e180), kMax);
    EXPECT_EQ(BigInt(std::numeric_limits<double>::max()), kMax);
    expectNormal(kMax);
    EXPECT_EQ(kMax.size(), 60);
}

// Units step by 1000. aa is 10^39, so 100aa is a 1 with 41 zeros, and az, 25 steps on, is 10^114.
// bu is 10^177 and scales the top limb, so 999bu fits while 1000bu and 1bv saturate. What is left
// below one is cut: 1.23456k is 1234.
TEST(BigInt, ConstructsFromTexts) {
    struct Case {
        const char* in;
        std::string out;
    };
    const Case cases[] = {
        {"0", "0"},
        {"000", "0"},
        {"-0", "0"},
        {"000000", "0"},
        {"007", "7"},
        {"-1002003", "-1002003"},
        {"1.5k", "1500"},
        {"0.5k", "500"},
        {"1.23456k", "1234"},
        {"-2.5m", "-2500000"},
        {"1k", "1000"},
        {"1.k", "1000"},
        {"1..5k", "1500"},
        {"-0.5k", "-500"},
        {"-0k", "0"},
        {"100aa", "1" + std::string(41, '0')},
        {"2az", "2" + std::string(114, '0')},
        {"1ba", "1" + std::string(117, '0')},
        {"999bu", std::string(3, '9') + std::string(177, '0')},
        {"1000bu", std::string(180, '9')},
        {"1bv", std::string(180, '9')},
        {"-5bz", "-" + std::string(180, '9')},
        {"--5k", "-5000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        expectValue(BigInt(c.in), c.out);
    }
    expectValue(BigInt(static_cast<const char*>(nullptr)), "0");
    // Leading zeros do not count toward the 180 digits, so 302 characters still give 12, while 181
    // ones saturate.
    expectValue(BigInt(std::string(300, '0') + "12"), "12");
    expectValue(BigInt(std::string(181, '1')), std::string(180, '9'));
}

// A fraction needs a unit, so 1.5 fails although 1.5k is read, and --5 fails although --5k is
// read. An empty text throws, unlike the null pointer above.
TEST(BigInt, RejectsMalformedTexts) {
    const char* bad[] = {"",    "-",  "abc", "1.5K", "k",  "-m",   "5kk",
                         "1.5", " 5", "+5",  "--5",  "5-", "1e+5", "12 "};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // The braces matter: BigInt(text) as a statement would declare a new variable called text
        // instead of converting the string.
        EXPECT_THROW(BigInt{text}, std::invalid_argument);
    }
    try {
        BigInt("12qq");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "BigInt: unknown unit in \"12qq\"");
    }
}

// Inner limbs must be padded when printed: 1, 2, 3 stand for 1002003, and without the zeros the
// text would read back as 123.
TEST(BigInt, DecimalTextReadsBack) {
    const BigInt values[] = {BigInt(),  BigInt(-5LL),      BigInt(1002003LL),
                             pow10(41), BigInt("-7.77ak"), BigInt(std::string(179, '3')),
                             kMax};
    for (const BigInt& v : values) {
        EXPECT_EQ(BigInt(v.toString()), v) << v;
    }
    EXPECT_EQ(BigInt(1002003LL).toString(), "1002003");
    EXPECT_EQ(BigInt(-5LL).toString(), "-5");
    EXPECT_EQ(BigInt(1000000LL).toString(), "1000000");
}

// Adding operands of unlike sign subtracts magnitudes, and the larger one sets the sign: 7 + -10
// is -3. The limb count must follow both ways: 999 + 1 gains a limb, 1000000 + -999999 drops two.
TEST(BigInt, AddsAndSubtractsBySign) {
    struct Case {
        long long a, b, sum, difference;
    };
    const Case cases[] = {
        {-5, 5, 0, -10},
        {5, 5, 10, 0},
        {7, -10, -3, 17},
        {-7, 10, 3, -17},
        {-7, -10, -17, 3},
        {7, 10, 17, -3},
        {999, 1, 1000, 998},
        {1000, -1, 999, 1001},
        {-999999, -1, -1000000, -999998},
        {1000000, -999999, 1, 1999999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
        expectValue(BigInt(c.a) + BigInt(c.b), std::to_string(c.sum));
        expectValue(BigInt(c.a) - BigInt(c.b), std::to_string(c.difference));
    }
    expectValue(BigInt(5LL) + 0.7, "5");
    expectValue(BigInt(5LL) - "1k", "-995");
    expectValue(2 - BigInt(5LL), "-3");
}

TEST(BigInt, SumsMatchDecimalArithmetic) {
    RandomValues random;
    for (int trial = 0; trial < 3000; ++trial) {
        // With at most 178 digits each, the sum has at most 179 and cannot saturate, which would
        // break the subtractions that undo it below.
        const std::string x = random.digits(1 + static_cast<int>(random.next() % 178));
        const std::string y = random.digits(1 + static_cast<int>(random.next() % 178));
        const BigInt a(x);
        const BigInt b(y);
        const BigInt sum = a + b;
        expectNormal(sum);
        ASSERT_EQ(sum, BigInt(addDecimal(x, y))) << x << " + " << y;
        ASSERT_EQ(sum - b, a) << x << " + " << y;
        ASSERT_EQ(b - sum, BigInt::ZERO - a) << x << " + " << y;
    }
    // Carries and borrows running through every limb.
    expectValue(pow10(179) - BigInt::ONE, std::string(179, '9'));
    expectValue(BigInt(std::string(177, '9')) + BigInt::ONE, "1" + std::string(177, '0'));
    expectValue(pow10(90) - BigInt::ONE, std::string(90, '9'));
}

TEST(BigInt, SumsBeyondSixtyLimbsSaturate) {
    EXPECT_EQ(kMax + BigInt::ONE, kMax);
    EXPECT_EQ(kMax + kMax, kMax);
    const BigInt negMax = BigInt::ZERO - kMax;
    EXPECT_EQ(negMax - BigInt::ONE, negMax);
    EXPECT_EQ(negMax.sign(), -1);
    // A saturated value carries no mark; subtracting from it counts down from 180 nines like any
    // other number.
    expectValue(kMax - kMax, "0");
    expectValue(kMax - BigInt::ONE, std::string(179, '9') + "8");
}

TEST(BigInt, MultipliesBigInts) {
    expectValue(BigInt(999999LL) * BigInt(999999LL), "999998000001");
    expectValue(BigInt(-12LL) * BigInt(1000LL), "-12000");
    expectValue(BigInt(-12LL) * BigInt(-3LL), "36");
    expectValue(BigInt(-12LL) * BigInt::ZERO, "0");
    expectValue(pow10(90) * pow10(89), "1" + std::string(179, '0'));
    // (10^90 - 1)^2 is 10^180 - 2 * 10^90 + 1: 89 nines, an 8, 89 zeros and a 1, just 180 digits.
    expectValue(BigInt(std::string(90, '9')) * BigInt(std::string(90, '9')),
                std::string(89, '9') + "8" + std::string(89, '0') + "1");
    expectValue(BigInt(4LL) * 3, "12");
    expectValue(BigInt(4LL) * "1k", "4000");
    EXPECT_EQ(pow10(90) * pow10(90), kMax);
    EXPECT_EQ(kMax * BigInt(-2LL), BigInt::ZERO - kMax);
}

// A double factor is cut to thousandths, then the product is cut toward zero: 1.2345 counts as
// 1.234 and 0.0009 as 0. The cut acts on the double as stored: 2.01 * 1000 comes out just below
// 2010, so 1000 * 2.01 gives 2009. Rounding the factor would change these results.
TEST(BigInt, PlainFactorKeepsThreeDecimals) {
    struct Case {
        long long x;
        double f;
        const char* out;
    };
    const Case cases[] = {
        {7, 0.5, "3"},
        {1000, 1.2345, "1234"},
        {25, 1 / 5.85, "4"},
        {5, 0.0001, "0"},
        {-7, 0.5, "-3"},
        {7, -0.5, "-3"},
        {-7, -0.5, "3"},
        {1000, 2.01, "2009"},
        {1000000, 0.001, "1000"},
        {3, 0.0009, "0"},
        {-3, 0.0009, "0"},
        {0, 1.5, "0"},
        {100, std::nan(""), "0"},
        {999999999999, 4294967.2, "4294967199995705032"},
        {123, 1e7, "1230000000"},
        {-987654321987654321, -3.3, "3259259262559259259"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " * " + std::to_string(c.f));
        expectValue(BigInt(c.x) * c.f, c.out);
        expectValue(c.f * BigInt(c.x), c.out);
    }
    EXPECT_EQ(kMax * 1.5, kMax);
    EXPECT_EQ(BigInt(2LL) * std::numeric_limits<double>::infinity(), kMax);
    EXPECT_EQ(BigInt(2LL) * -1e200, BigInt::ZERO - kMax);
    expectValue(BigInt(2LL) * 1e178, (BigInt(2LL) * BigInt(1e178)).toString());
    // If kMax times 500 thousandths saturated before the division by 1000, only 177 digits would
    // be left.
    expectValue(kMax * 0.5, std::string(1, '4') + std::string(179, '9'));
}

TEST(BigInt, DividesTowardZero) {
    // (10^180 - 1) / 999 is 1001001...001 with 60 ones. The table keeps a pointer into this
    // string, so it must be complete before the table is built and stay unchanged afterwards.
    std::string nineNinetyNinths = "1";
    for (int i = 0; i < 59; ++i) {
        nineNinetyNinths += "001";
    }
    struct Case {
        BigInt a, b;
        const char* out;
    };
    const Case cases[] = {
        {BigInt(1000000LL), BigInt(7LL), "142857"},
        {BigInt(-10LL), BigInt(3LL), "-3"},
        {BigInt(-7LL), BigInt(7LL), "-1"},
        {BigInt(-3LL), BigInt(10LL), "0"},
        {BigInt(5LL), BigInt::ZERO, "0"},
        {BigInt::ZERO, BigInt(5LL), "0"},
        {pow10(30), BigInt(7LL), "142857142857142857142857142857"},
        {BigInt(999999999999LL), BigInt(1000LL), "999999999"},
        {kMax, kMax, "1"},
        {kMax, BigInt(999LL), nineNinetyNinths.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.toString() + " / " + c.b.toString());
        expectValue(c.a / c.b, c.out);
    }
    expectValue(BigInt(10LL) / 2.5, "5");
    // 0.5 is cut to 0 first, and division by zero gives 0 instead of an error.
    expectValue(BigInt(10LL) / 0.5, "0");
    expectValue(10 / BigInt(3LL), "3");
}

// q = a / b must leave a remainder a - q * b below |b| with the sign of a.
TEST(BigInt, DivisionLeavesASmallRemainder) {
    RandomValues random;
    for (int trial = 0; trial < 3000; ++trial) {
        const BigInt a = random.value(60);
        const BigInt b = random.value(30);
        // Drawn digits can all be 0. Then a / 0 = 0 would leave a itself as the remainder, which
        // the rule does not cover.
        if (b.isZero()) {
            continue;
        }
        const BigInt q = a / b;
        expectNormal(q);
        const BigInt r = a - q * b;
        const BigInt absR = r.sign() < 0 ? BigInt::ZERO - r : r;
        const BigInt absB = b.sign() < 0 ? BigInt::ZERO - b : b;
        ASSERT_LT(absR, absB) << a << " / " << b << " = " << q;
        ASSERT_TRUE(r.isZero() || r.sign() == a.sign()) << a << " / " << b << " = " << q;
    }
}

TEST(BigInt, ComparesWithPlainNumbersAndTexts) {
    const BigInt zero;
    EXPECT_TRUE(zero == 0);
    EXPECT_TRUE(zero < 1);
    EXPECT_TRUE(zero > -1);
    EXPECT_TRUE(zero == 0.5);  // the plain number loses its fraction first
    EXPECT_TRUE(BigInt(-1LL) < zero);
    EXPECT_TRUE(BigInt("-5aa") < zero);
    EXPECT_TRUE(BigInt(-10LL) < BigInt(-9LL));
    EXPECT_TRUE(BigInt(-1000LL) < BigInt(-999LL));
    EXPECT_TRUE(BigInt(999LL) < BigInt(1000LL));
    EXPECT_TRUE(BigInt(1001LL) > BigInt(1000LL));
    EXPECT_TRUE(BigInt(1000LL) <= BigInt(1000LL));
    EXPECT_FALSE(BigInt(1000LL) < BigInt(1000LL));
    EXPECT_TRUE(BigInt(1000LL) == "1k");
    EXPECT_TRUE(BigInt(1500LL) >= "1.5k");
    EXPECT_TRUE(3 < BigInt(4LL));
    EXPECT_TRUE(BigInt(-3LL) != BigInt(3LL));
}

TEST(BigInt, CountsDigits) {
    // Zero has length 0 although it prints as one digit.
    EXPECT_EQ(BigInt().length(), 0);
    EXPECT_EQ(BigInt(7LL).length(), 1);
    EXPECT_EQ(BigInt(999LL).length(), 3);
    EXPECT_EQ(BigInt(1000LL).length(), 4);
    EXPECT_EQ(BigInt(-1002003LL).length(), 7);
    EXPECT_EQ(kMax.length(), 180);
}

// Three digits are shown, cut and not rounded: 1005 is 1.00k, and 9999 stays 9.99k. The sign is
// left out.
TEST(BigInt, ShowsUnits) {
    struct Case {
        BigInt v;
        const char *unit, *number, *name;
    };
    const Case cases[] = {
        {BigInt(), "0", "0", ""},
        {BigInt(999LL), "999", "999", ""},
        {BigInt(1000LL), "1.00k", "1.00", "k"},
        {BigInt(1005LL), "1.00k", "1.00", "k"},
        {BigInt(1050LL), "1.05k", "1.05", "k"},
        {BigInt(9500LL), "9.50k", "9.50", "k"},
        {BigInt(9999LL), "9.99k", "9.99", "k"},
        {BigInt(12345LL), "12.3k", "12.3", "k"},
        {BigInt(123456LL), "123k", "123", "k"},
        {BigInt(1234567LL), "1.23m", "1.23", "m"},
        {BigInt(-12345LL), "12.3k", "12.3", "k"},
        {BigInt(9007199254740992LL), "9.00q", "9.00", "q"},
        {pow10(41), "100aa", "100", "aa"},
        {pow10(177), "1.00bu", "1.00", "bu"},
        {kMax, "999bu", "999", "bu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v.toString());
        EXPECT_EQ(c.v.toUnit(), c.unit);
        EXPECT_EQ(c.v.getNumberStr(), c.number);
        EXPECT_EQ(c.v.getUnitName(), c.name);
    }
    EXPECT_EQ(BigInt(BigInt("100aa").toString()).toUnit(), "100aa");
}

TEST(BigInt, NumberAndUnitJoinToTheUnitText) {
    for (int digits = 1; digits <= 180; ++digits) {
        for (const char lead : {'1', '9'}) {
            for (const char rest : {'0', '5', '9'}) {
                const BigInt v(std::string(1, lead) + std::string(static_cast<size_t>(digits - 1), rest));
                ASSERT_EQ(v.getNumberStr() + v.getUnitName(), v.toUnit()) << v;
                // The limb count selects the unit: 4 to 6 digits take two limbs and so index 1,
                // 180 digits take 60 limbs and index 59.
                ASSERT_EQ(v.getUnitName(), BigInt::UnitList[static_cast<size_t>(v.size() - 1)]);
            }
        }
    }
}

// Unlike the unit text, this rounds to three digits and drops trailing zeros: 999500 is 9.995e5,
// which rounds up to 10 and moves into the exponent as 1e+6. In the same way 180 nines show as
// 1e+180, a power the type itself cannot hold.
TEST(BigInt, ShowsScientific) {
    struct Case {
        BigInt v;
        const char* out;
    };
    const Case cases[] = {
        {BigInt(), "0"},
        {BigInt(999LL), "999"},
        {BigInt(1000LL), "1e+3"},
        {BigInt(1200LL), "1.2e+3"},
        {BigInt(12345LL), "1.23e+4"},
        {BigInt(-12345LL), "1.23e+4"},
        {BigInt(1234567LL), "1.23e+6"},
        {BigInt(999999LL), "1e+6"},
        {BigInt(999500LL), "1e+6"},
        {pow10(41), "1e+41"},
        {kMax, "1e+180"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.toScientific(), c.out) << c.v;
    }
}

// Gives the argument as a percentage of the object, capped at 100. Small shares are lost: 50 in a
// million gives 0.005, but 5 in a million gives 0.
TEST(BigInt, Percent) {
    struct Case {
        BigInt a, b;
        double out;
    };
    const Case cases[] = {
        {BigInt(1000LL), BigInt(250LL), 25},
        {BigInt(200LL), BigInt(50LL), 25},
        {BigInt(5LL), BigInt(10LL), 100},
        {BigInt(10LL), BigInt(1000LL), 100},
        {BigInt(1000000LL), BigInt(5LL), 0},
        {BigInt(1000000LL), BigInt(50LL), 0.005},
        {pow10(9), BigInt(999LL), 0},
        {BigInt(-1000LL), BigInt(-250LL), 25},
        {BigInt(1000000LL), BigInt(250000LL), 25},
        {BigInt(), BigInt(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.a.percent(c.b), c.out) << c.b << " in " << c.a;
    }
}

TEST(BigInt, SetZeroAndSignTests) {
    BigInt v(1234LL);
    EXPECT_TRUE(v.setZero().isZero());
    // Adding afterwards shows that no limb of 1234 was left behind.
    expectValue(v + BigInt(1000LL), "1000");
    // ltZero holds for zero too, so it means zero or below.
    EXPECT_TRUE(BigInt().ltZero());
    EXPECT_TRUE(BigInt(-1LL).ltZero());
    EXPECT_FALSE(BigInt(1LL).ltZero());
    EXPECT_FALSE(BigInt(-1LL).isZero());
    EXPECT_EQ(BigInt::ZERO.toString(), "0");
    EXPECT_EQ(BigInt::ONE.toString(), "1");
    EXPECT_EQ(BigInt::TWO.toString(), "2");
}

// The power is formed before it is multiplied in and cut: 1.07^3 counts as 1.225, so 1000 gives
// 1225. Going step by step would cut each time, 1070, 1144, 1224. A base of 0.0001 falls below the
// kept decimals and gives 0.
TEST(BigInt, MulPow) {
    struct Case {
        BigInt v;
        double a;
        int n;
        std::string out;
    };
    const Case cases[] = {
        {BigInt(1000000LL), 1.5, 2, "2250000"},
        {BigInt(1000LL), 1.07, 3, "1225"},
        {BigInt(1LL), 1.07, 3, "1"},
        {BigInt(1LL), -2, 2, "4"},
        {BigInt(1LL), -2, 3, "-8"},
        {BigInt(1234LL), 3, 0, "1234"},
        {BigInt(), 3, 4, "0"},
        {pow10(9), 0.0001, 1, "0"},
        {pow10(9), 0, 2, "0"},
        {BigInt(-77LL), 1, 1000000000, "-77"},
        {BigInt(-77LL), -1, 3, "77"},
        {pow10(179), 0.5, 1, "5" + std::string(178, '0')},
        {pow10(177), 2, 3, "8" + std::string(177, '0')},
        {pow10(177), 10, 3, std::string(180, '9')},
        {pow10(170), -10, 11, "-" + std::string(180, '9')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v.toString() + " " + std::to_string(c.a) + "^" + std::to_string(c.n));
        expectValue(c.v.mul_pow(c.a, c.n), c.out);
    }
}

}  // namespace
}  // namespace cm
