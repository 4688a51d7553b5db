#pragma once
// The system's addition to the time library: counting game days.

namespace cm::timex {

// Game days from startTime to endTime (seconds of the clock), as a fraction:
// (endTime - anchor) / 86400, plus 1 when startTime lies before baseHour
// o'clock of its day, where anchor is baseHour:00:00 local time on startTime's
// calendar day. The whole part counts the day boundaries at baseHour passed.
double calcDeltaDay(double startTime, double endTime, int baseHour = 5);

}  // namespace cm::timex
