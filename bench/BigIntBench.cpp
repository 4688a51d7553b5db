// BigInt beside GMP's mpz doing the same operation on the same values; each
// figure is a pair <figure>/ours and <figure>/gmp. The amounts are late-game
// sizes: 60 and 57 digits for sums, products and comparisons, a 24-digit divisor.
// Texts are the same texts on both sides: GMP makes the short unit text from its
// decimal digits and reads one by its digits and the unit's power of ten.
#include <gmp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "core/BigInt.h"

namespace {

const std::string kA = "918273645546372819102938475665748392011223344556677889900123";
const std::string kB = "564738291019283746556473829101928374655647382910192837465";
// kA with its last digit changed: same length, the longest common prefix.
const std::string kNear = "918273645546372819102938475665748392011223344556677889900124";
const std::string kDivisor = "707106781186547524400844";
const std::string kUnitText = "123.45aa";

// An mpz that frees itself.
struct Mpz {
    mpz_t v;
    Mpz() { mpz_init(v); }
    explicit Mpz(const std::string& decimal) { mpz_init_set_str(v, decimal.c_str(), 10); }
    ~Mpz() { mpz_clear(v); }
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;
};

// Registers <figure>/ours and <figure>/gmp; each body runs once per iteration.
template <class Ours, class Gmp>
void registerPair(const std::string& figure, Ours ours, Gmp gmp) {
    benchmark::RegisterBenchmark((figure + "/ours").c_str(), [ours](benchmark::State& state) {
        for (auto _ : state) {
            ours();
        }
    });
    benchmark::RegisterBenchmark((figure + "/gmp").c_str(), [gmp](benchmark::State& state) {
        for (auto _ : state) {
            gmp();
        }
    });
}

// The unit's position in BigInt::UnitList ("k" 1 ... "z" 12, "aa" 13 ... "bz" 64).
int unitPosition(std::string_view unit) {
    constexpr std::string_view kSingle = "kmbtqusvwxyz";
    if (unit.size() == 1) {
        return static_cast<int>(kSingle.find(unit[0])) + 1;
    }
    return 13 + (unit[0] - 'a') * 26 + (unit[1] - 'a');
}

// "918t"-style text from the decimal digits: the top group of three, digits after a point up
// to three in all, and the unit of the group count.
std::string gmpToUnit(const mpz_t v, char* digits) {
    mpz_get_str(digits, 10, v);
    const size_t n = std::strlen(digits);
    const size_t groups = (n - 1) / 3;
    const size_t lead = n - groups * 3;
    std::string text(digits, lead);
    if (groups > 0 && lead < 3) {
        text += '.';
        text.append(digits + lead, 3 - lead);
    }
    text += cm::BigInt::UnitList[groups];
    return text;
}

// "123.45aa" read as its digits times ten to the unit's power less the decimals.
void gmpReadUnit(mpz_t r, mpz_t scale, std::string_view text) {
    const size_t letters = text.find_first_not_of("0123456789.");
    char digits[64];
    size_t count = 0;
    bool afterPoint = false;
    int decimals = 0;
    for (const char c : text.substr(0, letters)) {
        if (c == '.') {
            afterPoint = true;
        } else {
            digits[count++] = c;
            decimals += afterPoint ? 1 : 0;
        }
    }
    digits[count] = '\0';
    mpz_set_str(r, digits, 10);
    mpz_ui_pow_ui(scale, 10, static_cast<unsigned long>(3 * unitPosition(text.substr(letters)) - decimals));
    mpz_mul(r, r, scale);
}

struct Values {
    cm::BigInt a{kA}, b{kB}, near{kNear}, divisor{kDivisor};
    std::string unitText = kUnitText;
    std::string decimal = kA;
    double factor = 1.07;
};

struct MpzValues {
    Mpz a{kA}, b{kB}, near{kNear}, divisor{kDivisor}, r, scale;
    std::string unitText = kUnitText;
    std::string decimal = kA;
    char text[256] = {};
};

// Keeps an mpz result alive without the compiler dropping the call.
void keep(MpzValues& g) {
    benchmark::DoNotOptimize(g.r.v);
    benchmark::ClobberMemory();
}

const bool kRegistered = [] {
    static Values o;
    static MpzValues g;
    registerPair(
        "bigint_add",
        [] {
            benchmark::DoNotOptimize(o);
            benchmark::DoNotOptimize(o.a + o.b);
        },
        [] {
            mpz_add(g.r.v, g.a.v, g.b.v);
            keep(g);
        });
    registerPair(
        "bigint_mul",
        [] {
            benchmark::DoNotOptimize(o);
            benchmark::DoNotOptimize(o.a * o.b);
        },
        [] {
            mpz_mul(g.r.v, g.a.v, g.b.v);
            keep(g);
        });
    // x * 1.07 keeps three decimals: x * 1070 / 1000, truncated.
    registerPair(
        "bigint_mul_factor",
        [] {
            benchmark::DoNotOptimize(o);
            benchmark::DoNotOptimize(o.a * o.factor);
        },
        [] {
            mpz_mul_ui(g.r.v, g.a.v, 1070);
            mpz_tdiv_q_ui(g.r.v, g.r.v, 1000);
            keep(g);
        });
    registerPair(
        "bigint_div",
        [] {
            benchmark::DoNotOptimize(o);
            benchmark::DoNotOptimize(o.a / o.divisor);
        },
        [] {
            mpz_tdiv_q(g.r.v, g.a.v, g.divisor.v);
            keep(g);
        });
    registerPair(
        "bigint_compare",
        [] {
            benchmark::DoNotOptimize(o);
            benchmark::DoNotOptimize(o.a < o.near);
        },
        [] {
            benchmark::DoNotOptimize(g);
            benchmark::DoNotOptimize(mpz_cmp(g.a.v, g.near.v) < 0);
        });
    // The short display text, "918t"-style, from the same value.
    registerPair(
        "bigint_to_unit",
        [] {
            benchmark::DoNotOptimize(o);
            benchmark::DoNotOptimize(o.a.toUnit());
        },
        [] {
            benchmark::DoNotOptimize(g);
            benchmark::DoNotOptimize(gmpToUnit(g.a.v, g.text));
        });
    // The full decimal text of the same value.
    registerPair(
        "bigint_to_decimal",
        [] {
            benchmark::DoNotOptimize(o);
            benchmark::DoNotOptimize(o.a.toString());
        },
        [] {
            benchmark::DoNotOptimize(g);
            benchmark::DoNotOptimize(std::string(mpz_get_str(g.text, 10, g.a.v)));
        });
    // Reading the same unit text "123.45aa".
    registerPair(
        "bigint_read_unit",
        [] {
            benchmark::DoNotOptimize(o);
            benchmark::DoNotOptimize(cm::BigInt(o.unitText));
        },
        [] {
            benchmark::DoNotOptimize(g);
            gmpReadUnit(g.r.v, g.scale.v, g.unitText);
            keep(g);
        });
    // Both sides must make and read the same texts, or the pairs compare different work.
    Mpz check;
    gmpReadUnit(check.v, g.scale.v, kUnitText);
    char digits[256];
    if (o.a.toUnit() != gmpToUnit(g.a.v, digits) || o.a.toString() != mpz_get_str(digits, 10, g.a.v) ||
        cm::BigInt(kUnitText).toString() != mpz_get_str(digits, 10, check.v)) {
        std::fprintf(stderr, "bigint texts differ between ours and gmp\n");
        std::abort();
    }
    return true;
}();

}  // namespace
