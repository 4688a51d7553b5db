/*
 * Returns the installed clock's reading unchanged or, with none set, milliseconds from the steady
 * clock, which never runs backwards.
 */
#include "host/RunTime.h"

#include <chrono>
#include <utility>

namespace cm::host {

namespace {
RunTime::Clock& clock() {
    static RunTime::Clock c;
    return c;
}
}  // namespace

void RunTime::setClock(Clock c) {
    clock() = std::move(c);
}

int64_t RunTime::now() {
    if (clock()) {
        return clock()();
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace cm::host
