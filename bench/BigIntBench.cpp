// BigInt beside GMP's mpz doing the same operation on the same values; each
// figure is a pair <figure>/ours and <figure>/gmp. The amounts are late-game
// sizes: 60 and 57 digits for sums, products and comparisons, a 24-digit divisor.
#include <gmp.h>

#include <string>

#include <benchmark/benchmark.h>

#include "core/BigInt.h"

namespace {

const std::string kA = "918273645546372819102938475665748392011223344556677889900123";
const std::string kB = "564738291019283746556473829101928374655647382910192837465";
// kA with its last digit changed: same length, the longest common prefix.
const std::string kNear = "918273645546372819102938475665748392011223344556677889900124";
const std::string kDivisor = "707106781186547524400844";
const std::string kUnitText = "123.45aa";
const std::string kUnitDecimal = "12345" + std::string(37, '0');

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

struct Values {
    cm::BigInt a{kA}, b{kB}, near{kNear}, divisor{kDivisor};
    std::string unitText = kUnitText;
    double factor = 1.07;
};

struct MpzValues {
    Mpz a{kA}, b{kB}, near{kNear}, divisor{kDivisor}, r;
    std::string unitDecimal = kUnitDecimal;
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
    // The short display text beside GMP's decimal conversion of the same value.
    registerPair(
        "bigint_to_unit",
        [] {
            benchmark::DoNotOptimize(o);
            benchmark::DoNotOptimize(o.a.toUnit());
        },
        [] {
            benchmark::DoNotOptimize(g);
            benchmark::DoNotOptimize(mpz_get_str(g.text, 10, g.a.v));
            benchmark::ClobberMemory();
        });
    // Reading "123.45aa" beside GMP reading the decimal text of the same value.
    registerPair(
        "bigint_read_unit",
        [] {
            benchmark::DoNotOptimize(o);
            benchmark::DoNotOptimize(cm::BigInt(o.unitText));
        },
        [] {
            benchmark::DoNotOptimize(g);
            mpz_set_str(g.r.v, g.unitDecimal.c_str(), 10);
            keep(g);
        });
    return true;
}();

}  // namespace
