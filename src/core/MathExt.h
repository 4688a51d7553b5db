#pragma once
// The system's additions to the math library: clamping and rounding, chance
// and weighted draws, geometry of points, circles, segments and vectors, and
// second-to-clock conversions. Angles are in degrees.
//
// Sections: the random source, numbers, geometry, clock parts, draws.

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/Error.h"

namespace cm::mathx {

// ---- the random source ----

// Every chance draw goes through one source, so tests can script the draws.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A whole number drawn uniformly from lo..hi, both included (lo <= hi).
    virtual long long draw(long long lo, long long hi) = 0;
};

// The standard generator; the application seeds it from the clock at start.
class StdRandom final : public RandomSource {
public:
    void seed(uint64_t value) { m_engine.seed(value); }
    long long draw(long long lo, long long hi) override;

private:
    std::mt19937_64 m_engine;
};

// The process-wide source: a StdRandom unless a test put another in place.
RandomSource& randomSource();
// Replaces the process-wide source; nullptr restores the StdRandom.
void setRandomSource(RandomSource* source);
// Seeds the StdRandom.
void seedRandom(uint64_t seed);

// ---- numbers ----

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// max(v, a) then min with b: when a > b the result is b.
double clamp(double v, double a, double b);
// floor(x + 0.5000001): halves go up, so -2.5 gives -2.
double round(double x);
// x - floor(x / y) * y, except that positive multiples of y give y (fmod(6, 3) = 3).
// It stands beside std::fmod instead of replacing the library's own.
double fmod(double x, double y);
// One step of at most d from `from` toward `to`.
double lerpingconst(double from, double to, double d);

// ---- geometry ----

// Edges count as inside.
bool isPointInAABB(double minX, double minY, double maxX, double maxY, double px, double py);
bool isPointInCenterAABB(double cx, double cy, double width, double height, double px, double py);
bool isPointInCircle(double cx, double cy, double r, double px, double py);

// Where the tangents from (x1, y1) touch the circle around (x0, y0): none when
// the point is inside; the point itself alone when a tangent is vertical;
// otherwise the point of each of the two tangents.
std::vector<Point> getPointOnCircle(double x0, double y0, double r, double x1, double y1);

// The angle between two vectors, 0..180. Throws std::invalid_argument for a zero vector.
double getAngleTwoVec(double x1, double y1, double x2, double y2);
double dotVec(double x1, double y1, double x2, double y2);

// The crossing point of segments a-b and c-d; nothing when they only touch,
// overlap on one line or do not cross.
std::optional<Point> isSegmentIntersect(double ax, double ay, double bx, double by, double cx, double cy,
                                        double dx, double dy);

// (px, py) turned by angle about (cx, cy).
Point rotate(double px, double py, double angle, double cx, double cy);
Point getVector(double angle, double length = 1);
// (x, y) reflected at the line with normal (nx, ny). Throws std::invalid_argument for a zero normal.
Point mirrorVector(double x, double y, double nx, double ny);

// ---- bits of 32-bit whole numbers; index 1 is the lowest bit ----

// 0 or 1; an index outside 1..32 reads 0.
int getbit(uint32_t value, int index);
// An index outside 1..32 leaves the value as it is.
uint32_t setbit(uint32_t value, int index);

// ---- clock parts ----

struct HourMinuteSecond {
    double hours = 0;
    double minutes = 0;
    double seconds = 0;  // keeps any fraction
};
HourMinuteSecond secondToHour(double s);

struct DayHourMinute {
    double days = 0;
    double hours = 0;
    double minutes = 0;  // rounded up: 3599 s gives 0, 0, 60
};
DayHourMinute secondToDay(double s);

// ---- draws ----

// a + k * (b - a) * 0.0001 with k in 1..10000: above a, up to and including b.
double randomFloat(double a, double b, RandomSource& rng = randomSource());
inline double randomAtoB(double a, double b, RandomSource& rng = randomSource()) {
    return randomFloat(a, b, rng);
}
// A whole number from lo to hi, both included.
inline int randomInt(int lo, int hi, RandomSource& rng = randomSource()) {
    return static_cast<int>(rng.draw(lo, hi));
}
// 1 or -1, each with chance one half.
int randomPlusMinus(RandomSource& rng = randomSource());
// True when ratio >= 1; a ratio below 0.001 never passes.
bool isRandom(double ratio, RandomSource& rng = randomSource());
// A 1-based index drawn in proportion to the weights; nothing when every
// weight is 0 or the list is empty. A weight of 0 (or below) is never drawn.
std::optional<size_t> weightRandom(std::span<const double> weights, RandomSource& rng = randomSource());

// n elements of the list drawn without repetition, as a new list.
// Throws std::invalid_argument when n exceeds the list's length.
template <class T>
std::vector<T> shuffle(const std::vector<T>& list, size_t n, RandomSource& rng = randomSource()) {
    if (n > list.size()) {
        throw Traced<std::invalid_argument>("shuffle: asked for more elements than the list holds");
    }
    std::vector<T> copy = list;
    std::vector<T> result;
    result.reserve(n);
    for (size_t i = 1; i <= n; ++i) {
        const size_t last = copy.size() - i + 1;
        const auto j = static_cast<size_t>(rng.draw(1, static_cast<long long>(last)));
        result.push_back(copy[j - 1]);
        std::swap(copy[j - 1], copy[last - 1]);
    }
    return result;
}
template <class T>
std::vector<T> shuffle(const std::vector<T>& list, RandomSource& rng = randomSource()) {
    return shuffle(list, list.size(), rng);
}

// n whole parts adding up to total, each near total / n, in random order.
// Throws std::invalid_argument when n < 1.
std::vector<long long> dividePart(long long total, long long n, RandomSource& rng = randomSource());

// A count that regains one point per cdTime seconds; pointTime is the clock
// time the next point is due, 0 while no recovery runs.
struct RecoveredPoint {
    double point = 0;
    double pointTime = 0;
};
// Throws std::invalid_argument when cdTime is not above 0.
RecoveredPoint recoverPoint(double point, double maxPoint, double pointTime, double time, double cdTime);

}  // namespace cm::mathx
