// The frame statistics' figures: averaged over half a second, the text changing only then.

#include "host/StatsOverlay.h"

#include <gtest/gtest.h>

#include "support/HostFixture.h"

namespace cm::host {
namespace {

struct StatsOverlayTest : testing::HostFixture {};

TEST_F(StatsOverlayTest, FiguresAreAveragedOverHalfASecond) {
    StatsOverlay stats(graph);
    stats.record(0.2, 0.004, 7);
    stats.record(0.2, 0.002, 7);
    EXPECT_EQ(stats.text(), "");
    EXPECT_EQ(stats.drawList().quadCount(), 0u);
    stats.record(0.1, 0.003, 5);
    EXPECT_EQ(stats.text(), "6.0 fps\n3.00 ms/frame\n5 draw calls");
    EXPECT_GT(stats.drawList().quadCount(), 0u);
    // A new window starts from nothing: the text keeps the last figures until it is full.
    stats.record(0.25, 0.010, 9);
    EXPECT_EQ(stats.text(), "6.0 fps\n3.00 ms/frame\n5 draw calls");
    stats.record(0.25, 0.010, 9);
    EXPECT_EQ(stats.text(), "4.0 fps\n10.00 ms/frame\n9 draw calls");
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace cm::host
