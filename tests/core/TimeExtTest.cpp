/*
 * Checks calcDeltaDay, which measures in days how far the second time lies past the last daily
 * boundary before the first time. The whole part of the result therefore counts the boundaries
 * crossed. Boundaries are in local time, so the fixture fixes the time zone for each test and puts
 * the old one back.
 */
#include "core/TimeExt.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace cm::timex {
namespace {

// Local time one hour ahead of UTC, with no daylight saving.
class TimeExtTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) {
            m_saved = tz;
        }
        // POSIX reverses the sign: CET-1 is one hour ahead of UTC.
        setenv("TZ", "CET-1", 1);
        // Makes the C library read the changed variable.
        tzset();
    }
    void TearDown() override {
        if (m_saved) {
            setenv("TZ", m_saved->c_str(), 1);
        } else {
            // TZ wasn't set before, which is not the same as being set to an empty text.
            unsetenv("TZ");
        }
        tzset();
    }
    // 2024-01-10 local time, hh:mm, plus whole days.
    static double local(int day, int hour, int minute) {
        // Local midnight comes one hour before UTC midnight, hence the minus 3600.
        return 1704844800.0 - 3600 + day * 86400.0 + hour * 3600.0 + minute * 60.0;
    }

private:
    std::optional<std::string> m_saved;
};

TEST_F(TimeExtTest, CountsBoundariesAtTheBaseHour) {
    const double over = calcDeltaDay(local(0, 10, 30), local(1, 5, 10));
    EXPECT_DOUBLE_EQ(over, 1 + 600 / 86400.0);
    const double under = calcDeltaDay(local(0, 4, 30), local(0, 4, 40));
    // The last boundary before 04:30 is 05:00 the day before, and 04:40 is 1200 seconds short of a
    // full day after it.
    EXPECT_DOUBLE_EQ(under, 1 - 1200 / 86400.0);
    EXPECT_EQ(std::floor(calcDeltaDay(local(0, 4, 30), local(0, 5, 0))), 1);
    // The last argument moves the boundary from 05:00 to midnight.
    EXPECT_EQ(std::floor(calcDeltaDay(local(0, 23, 0), local(1, 1, 0), 0)), 1);
    EXPECT_EQ(std::floor(calcDeltaDay(local(0, 6, 0), local(3, 4, 59))), 2);
}

}  // namespace
}  // namespace cm::timex
