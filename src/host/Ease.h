#pragma once
// Ease curves of the host, by name and by whole-number id. A curve is a
// function of (time, start value, change, duration): the value at `t` of a
// curve that starts at `b` and changes by `c` over `d`. Id 0 is the default
// (linear) curve; the named families follow it in a fixed order.
//
// "In" accelerates from the start, "Out" slows into the end, "InOut" does both.
// The generic "In", "Out" and "InOut" have the rate 2; the elastic curves take
// their period as a fraction of the duration (0.3 unless given).

#include <optional>
#include <string_view>

namespace cm::host::ease {

using Curve = double (*)(double t, double b, double c, double d);

inline constexpr int kDefaultId = 0;
inline constexpr double kDefaultPeriod = 0.3;

// The number of ids (0 to count() - 1).
int count();
// The curve of an id; an unknown id is logged and gives the default curve.
Curve byId(int id);
// The id of a name ("Linear", "BackOut", "SineIn", ...); none for an unknown name.
std::optional<int> idOf(std::string_view name);
// The name of an id; empty for an unknown one.
std::string_view nameOf(int id);
// The eased progress of `x` (0 at the start, 1 at the end) on the curve of an id; the period counts
// for the elastic curves only. An unknown id gives x.
double progress(int id, double x, double period = kDefaultPeriod);

}  // namespace cm::host::ease
