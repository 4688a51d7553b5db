#pragma once
// A random source that answers from a script, then 1000: a failed chance draw for any chance below 1.

#include <algorithm>
#include <deque>

#include "core/MathExt.h"

namespace cm::test {

struct ScriptedDraws : mathx::RandomSource {
    std::deque<long long> next;
    long long draw(long long lo, long long hi) override {
        long long v = 1000;
        if (!next.empty()) {
            v = next.front();
            next.pop_front();
        }
        return std::clamp(v, lo, hi);
    }
};

}  // namespace cm::test
