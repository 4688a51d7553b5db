// The day-long soak: the bot plays CM_SOAK_HOURS simulated hours (skipped when unset) with every
// invariant checked each simulated minute, and reports the nodes on the screen and the resident
// memory each hour, the memory's growth per hour after the first two, and the worst frame's CPU
// time. The figures are a report, not a pass mark.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <vector>

#include "soak/PlayBot.h"

namespace cm::test {
namespace {

// Resident size of this process in MB.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The nodes of the running scene's tree.
int nodesUnder(const Node& node) {
    int count = 1;
    for (const Ref<Node>& child : node.getChildren()) {
        count += nodesUnder(*child);
    }
    return count;
}

class SoakTest : public PlayBot {};

TEST_F(SoakTest, ADayOfPlayKeepsItsInvariantsAndItsMemory) {
    const char* hoursText = std::getenv("CM_SOAK_HOURS");
    if (!hoursText || std::atof(hoursText) <= 0) {
        GTEST_SKIP() << "set CM_SOAK_HOURS to the simulated hours to play";
    }
    const double hours = std::atof(hoursText);
    ASSERT_TRUE(startPlaying());
    std::vector<double> resident{residentMegabytes()};
    for (double played = 0; played < hours; played += 1) {
        ASSERT_TRUE(playFor(3600 * std::min(1.0, hours - played)));
        resident.push_back(residentMegabytes());
        std::printf(
            "hour %.0f: level %d, highest car %d, %d nodes on the screen, resident %.1f MB, worst frame "
            "%.3f ms\n",
            played + 1, legion().level, legion().highestCarID, nodesUnder(*g_scene()), resident.back(),
            frameCpu.worst * 1000);
        std::fflush(stdout);
    }
    const size_t warm = std::min<size_t>(2, resident.size() - 1);
    const double growth = resident.size() - 1 > warm ? (resident.back() - resident[warm]) /
                                                           static_cast<double>(resident.size() - 1 - warm)
                                                     : 0;
    std::printf(
        "soak: %.1f simulated hours, %lld timed frames (%lld over 2 ms), worst frame update %.3f ms CPU "
        "(%s), resident %.1f MB at the end, growth after warm-up %.3f MB per simulated hour\n",
        hours, frameCpu.frames, frameCpu.over2ms, frameCpu.worst * 1000, frameCpu.worstAt.c_str(),
        resident.back(), growth);
    RecordProperty("growthKbPerHour", static_cast<int>(growth * 1024));
}

}  // namespace
}  // namespace cm::test
