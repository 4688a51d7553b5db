#include "core/TimeExt.h"

#include <cmath>
#include <ctime>

namespace cm::timex {

double calcDeltaDay(double startTime, double endTime, int baseHour) {
    const auto start = static_cast<std::time_t>(std::floor(startTime));
    std::tm day{};
    localtime_r(&start, &day);
    day.tm_hour = baseHour;
    day.tm_min = 0;
    day.tm_sec = 0;
    day.tm_isdst = -1;  // let the zone's rules decide on the anchor's own date
    const auto anchor = static_cast<double>(std::mktime(&day));
    return (endTime - anchor) / 86400 + (startTime < anchor ? 1 : 0);
}

}  // namespace cm::timex
