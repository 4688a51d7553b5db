/*
 * Computes geometry, clock splits, chance draws and timed recovery in free functions that keep no
 * state between calls, apart from the random source. Draws come from a RandomSource argument, by
 * default the process-wide one: the replacement set by setRandomSource or else a single StdRandom.
 * How many draws a function takes matters to callers, since a scripted or seeded source hands them
 * out in order.
 */
#include "core/MathExt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Error.h"

namespace cm::mathx {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

StdRandom& stdRandom() {
    static StdRandom source;
    return source;
}

// Not owned: a source put here must outlive its use or be replaced by nullptr first.
RandomSource* g_source = nullptr;

}  // namespace

long long StdRandom::draw(long long lo, long long hi) {
    if (lo >= hi) {
        return lo;
    }
    return std::uniform_int_distribution<long long>(lo, hi)(m_engine);
}

RandomSource& randomSource() {
    return g_source != nullptr ? *g_source : stdRandom();
}

void setRandomSource(RandomSource* source) {
    g_source = source;
}

void seedRandom(uint64_t seed) {
    stdRandom().seed(seed);
}

double clamp(double v, double a, double b) {
    return std::min(std::max(v, a), b);
}

double round(double x) {
    return std::floor(x + 0.5000001);
}

double fmod(double x, double y) {
    // floor makes the result follow the divisor's sign, unlike std::fmod: fmod(-1, 3) is 2. Zero
    // and negative multiples still give 0.
    const double r = x - std::floor(x / y) * y;
    return x > 0 && r == 0 ? y : r;
}

double lerpingconst(double from, double to, double d) {
    return from + clamp(to - from, -d, d);
}

bool isPointInAABB(double minX, double minY, double maxX, double maxY, double px, double py) {
    return minX <= px && px <= maxX && minY <= py && py <= maxY;
}

bool isPointInCenterAABB(double cx, double cy, double width, double height, double px, double py) {
    return isPointInAABB(cx - width / 2, cy - height / 2, cx + width / 2, cy + height / 2, px, py);
}

bool isPointInCircle(double cx, double cy, double r, double px, double py) {
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

std::vector<Point> getPointOnCircle(double x0, double y0, double r, double x1, double y1) {
    // A line through (x1, y1) with slope k touches the circle when k is (a ± sqrt(d)) / c; d turns
    // negative inside the circle. The touch point is the foot of the perpendicular from the
    // centre. For the unit circle at the origin and the point (0, 2), k is ±1.732 and the points
    // are (±0.866, 0.5).
    const double d = r * r * ((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) - r * r);
    if (d < 0) {
        return {};
    }
    const double a = (x0 - x1) * (y0 - y1);
    const double c = (x1 - x0) * (x1 - x0) - r * r;
    if (c * c <= 0.00001) {
        return {Point{x1, y1}};
    }
    std::vector<Point> points;
    for (const double k : {(a + std::sqrt(d)) / c, (a - std::sqrt(d)) / c}) {
        points.push_back({(x0 + k * k * x1 + k * (y0 - y1)) / (1 + k * k),
                          (y1 + k * (x0 - x1) + k * k * y0) / (1 + k * k)});
    }
    return points;
}

double getAngleTwoVec(double x1, double y1, double x2, double y2) {
    const double lengths = std::hypot(x1, y1) * std::hypot(x2, y2);
    if (lengths == 0) {
        throw Traced<std::invalid_argument>("getAngleTwoVec: a zero vector has no angle");
    }
    // Rounding can push the cosine of parallel vectors just past 1.
    return std::acos(std::clamp(dotVec(x1, y1, x2, y2) / lengths, -1.0, 1.0)) / kRadiansPerDegree;
}

double dotVec(double x1, double y1, double x2, double y2) {
    return x1 * x2 + y1 * y2;
}

std::optional<Point> isSegmentIntersect(double ax, double ay, double bx, double by, double cx, double cy,
                                        double dx, double dy) {
    // Signed areas telling the sides of line a-b: a product of 0 or more means c and d are not
    // strictly on opposite sides.
    const double abc = (ax - cx) * (by - cy) - (ay - cy) * (bx - cx);
    const double abd = (ax - dx) * (by - dy) - (ay - dy) * (bx - dx);
    if (abc * abd >= 0) {
        return std::nullopt;
    }
    const double cda = (cx - ax) * (dy - ay) - (cy - ay) * (dx - ax);
    // Follows from the other three areas, which saves a cross product. For (0, 0)-(2, 2) and (0,
    // 2)-(2, 0) the areas are 4, -4, -4 and 4, so t is 0.5 and the crossing is (1, 1).
    const double cdb = cda + abc - abd;
    if (cda * cdb >= 0) {
        return std::nullopt;
    }
    const double t = cda / (abd - abc);
    return Point{ax + t * (bx - ax), ay + t * (by - ay)};
}

Point rotate(double px, double py, double angle, double cx, double cy) {
    const double c = std::cos(angle * kRadiansPerDegree);
    const double s = std::sin(angle * kRadiansPerDegree);
    return {(px - cx) * c - (py - cy) * s + cx, (px - cx) * s + (py - cy) * c + cy};
}

Point getVector(double angle, double length) {
    return {std::cos(angle * kRadiansPerDegree) * length, std::sin(angle * kRadiansPerDegree) * length};
}

Point mirrorVector(double x, double y, double nx, double ny) {
    const double nn = dotVec(nx, ny, nx, ny);
    if (nn == 0) {
        throw Traced<std::invalid_argument>("mirrorVector: a zero normal names no line");
    }
    // Dividing by nn lets the normal have any length but 0: (1, -1) with normal (0, 2) gives f =
    // -1 and the result (1, 1).
    const double f = 2 * dotVec(x, y, nx, ny) / nn;
    return {x - f * nx, y - f * ny};
}

int getbit(uint32_t value, int index) {
    return index < 1 || index > 32 ? 0 : static_cast<int>((value >> (index - 1)) & 1u);
}

uint32_t setbit(uint32_t value, int index) {
    return index < 1 || index > 32 ? value : value | (1u << (index - 1));
}

namespace {

// The remainder with the sign of the divisor, as the clock parts need it.
double floorMod(double x, double y) {
    return x - std::floor(x / y) * y;
}

}  // namespace

HourMinuteSecond secondToHour(double s) {
    // 3725.5 gives 1, 2, 5.5. floorMod keeps minutes and seconds from going negative, so -1 gives
    // -1, 59, 59.
    const double inHour = floorMod(s, 3600);
    return {std::floor(s / 3600), std::floor(inHour / 60), floorMod(inHour, 60)};
}

DayHourMinute secondToDay(double s) {
    const double d = std::floor(s / 86400);
    const double h = std::floor((s - 86400 * d) / 3600);
    return {d, h, std::ceil((s - 86400 * d - 3600 * h) / 60)};
}

double randomFloat(double a, double b, RandomSource& rng) {
    return a + static_cast<double>(rng.draw(1, 10000)) * (b - a) * 0.0001;
}

int randomPlusMinus(RandomSource& rng) {
    return rng.draw(1, 100) > 50 ? 1 : -1;
}

bool isRandom(double ratio, RandomSource& rng) {
    if (ratio >= 1) {
        return true;
    }
    // A ratio of 0.25 passes on draws 1 to 250. Ratios of 0 or less, like those of 1 or more, take
    // no draw.
    return ratio > 0 && ratio * 1000 >= static_cast<double>(rng.draw(1, 1000));
}

std::optional<size_t> weightRandom(std::span<const double> weights, RandomSource& rng) {
    // Running totals in ten-thousandths; skipped entries keep bound 0, which stays below k.
    // Weights 1, 0, 3 give 10000, 0, 40000, so k = 10001 picks index 3.
    std::vector<double> bounds(weights.size(), 0);
    double sum = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // Not-positive weights (and NaN) add nothing and are never drawn.
        if (weights[i] > 0) {
            sum += weights[i] * 10000;
            bounds[i] = sum;
        }
    }
    // With nothing to draw from k is 1, and then no bound reaches it.
    const double top = std::min(sum, 9.0e18);  // stays inside the draw's range
    const double k = top >= 1 ? static_cast<double>(rng.draw(1, static_cast<long long>(top))) : 1;
    for (size_t i = 0; i < bounds.size(); ++i) {
        if (bounds[i] >= k) {
            return i + 1;
        }
    }
    return std::nullopt;
}

std::vector<long long> dividePart(long long total, long long n, RandomSource& rng) {
    if (n < 1) {
        throw Traced<std::invalid_argument>("dividePart: needs at least one part");
    }
    const auto avg = static_cast<long long>(std::ceil(static_cast<double>(total) / static_cast<double>(n)));
    const long long spread = avg / 2;  // avg is never negative where it is used
    std::vector<long long> parts;
    parts.reserve(static_cast<size_t>(n));
    long long sum = 0;
    for (long long i = 1; i <= n; ++i) {
        long long part = 0;
        if (sum < total) {
            // The last part takes the rest, and the min below keeps the sum from passing total;
            // once total is reached, the remaining parts are 0. Total 10 in 4 parts: avg 3, spread
            // 1, so offsets 0, 1, 0 give 3, 4, 3, 0.
            part = i == n ? total - sum : avg + rng.draw(-spread, spread);
            part = std::min(part, total - sum);
        }
        sum += part;
        parts.push_back(part);
    }
    return shuffle(parts, rng);
}

RecoveredPoint recoverPoint(double point, double maxPoint, double pointTime, double time, double cdTime) {
    if (!(cdTime > 0)) {
        throw Traced<std::invalid_argument>("recoverPoint: the recovery period must be above 0");
    }
    if (point >= maxPoint) {
        return {point, 0};
    }
    if (pointTime > 0 && time > pointTime) {
        // The + 1 is the point due at pointTime itself. With 2 points, pointTime 100, time 125 and
        // cdTime 10, 3 are gained and the next is due at 130.
        const double gained = std::floor((time - pointTime) / cdTime) + 1;
        if (point + gained >= maxPoint) {
            return {maxPoint, 0};
        }
        return {point + gained, pointTime + gained * cdTime};
    }
    // A due time more than one period away, as after the clock was set back, is pulled in to one
    // period from now.
    if (pointTime > 0 && pointTime - time > cdTime) {
        return {point, time + cdTime};
    }
    if (pointTime == 0) {
        return {point, time + cdTime};
    }
    return {point, pointTime};
}

}  // namespace cm::mathx
