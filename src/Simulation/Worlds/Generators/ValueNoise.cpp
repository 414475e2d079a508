/*
 * Turns map positions into repeatable noise. A MapPoint carries the position and the map's scale;
 * octaveSum asks it for one value per octave, noise divides the position down and adds the key to
 * the seed, and valueNoise blends the four hashed corners around the result. retroNoise uses the
 * same corners without a seed.
 */
#include "Simulation/Worlds/Generators/ValueNoise.h"

#include "Simulation/Worlds/Config/Root.h"

#include <cmath>

namespace Simulation::Worlds::Generators {

namespace {

constexpr double halfTurn = 3.1415927;

// Truncated towards zero into 32 bits, wrapping as the hash does rather than
// overflowing on a huge seed.
std::int32_t truncate32(double value) {
    // Through 64 bits first, since a double outside int32 may not be cast to it directly:
    // 2147483650 becomes -2147483646.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(std::trunc(value))));
}

double smooth(double t) { return (1.0 - std::cos(t * halfTurn)) / 2.0; }

} // namespace

double cornerValue(std::int32_t i, std::int32_t j) {
    // Corners that give the same sum share a value, as (57, 0) and (0, 1) do.
    std::uint32_t n = static_cast<std::uint32_t>(i) + 57u * static_cast<std::uint32_t>(j);
    n ^= n << 13;
    const std::uint32_t hashed = n * (n * n * 60493u + 19990303u) - 771171059u;
    return 1.0 - static_cast<double>(hashed & 0x7FFFFFFFu) / 1073741824.0;
}

// The key shifts both coordinates, so key 1 at (0, 0) reads what key 0 reads at (1, 1).
double valueNoise(double a, double b, std::int32_t key) {
    const double X = a + key, Y = b + key;
    const std::int32_t ix = truncate32(X), iy = truncate32(Y);
    const double tx = smooth(X - std::trunc(X)), ty = smooth(Y - std::trunc(Y));
    const double top = cornerValue(ix + 1, iy) * tx + cornerValue(ix, iy) * (1.0 - tx);
    const double bottom = cornerValue(ix + 1, iy + 1) * tx + cornerValue(ix, iy + 1) * (1.0 - tx);
    return top * (1.0 - ty) + bottom * ty;
}

double retroNoise(double a, double b) {
    const double X = a + 17.0, Y = b + 17.0;
    const std::int32_t ix = truncate32(X), iy = truncate32(Y);
    const double fy = Y - std::trunc(Y);
    const double tx = smooth(X - std::trunc(X));
    const double p = cornerValue(ix + 1, iy) * tx + cornerValue(ix, iy) * (1.0 - tx);
    const double q = cornerValue(ix + 1, iy + 1) * tx + cornerValue(ix, iy + 1) * (1.0 - tx);
    const double c = smooth(smooth(smooth(fy)));
    // The curve jumps from about 0.25 to about 0.71 as fy passes 0.5; smoothing it would change
    // the older maps.
    const double e = fy < 0.5 ? fy * fy : fy > 0.5 ? std::sqrt(fy) : 0.5;
    return ((1.0 - c) * p + c * q) / 2.0 + ((1.0 - e) * p + e * q) / 2.0;
}

MapPoint::MapPoint(const Config::Root& config, int x, int y)
    : x(x), y(y), width(static_cast<float>(config.setup.dimensions.x)),
      height(static_cast<float>(config.setup.dimensions.y)), seed(config.setup.seed),
      resolution(config.setup.resolution), s(width * 0x1.0p-14f), rx(static_cast<float>(x) / width),
      ry(static_cast<float>(y) / height) {}

// On a map 4096 wide s is 0.25, so divisor 1200.5 puts the corners about 300 map units apart. A
// scale of 0 would divide by zero, so callers must rule it out.
double MapPoint::noise(double divisor, std::int32_t key, float scale) const {
    const std::int32_t k = static_cast<std::int32_t>(static_cast<std::uint32_t>(seed) + static_cast<std::uint32_t>(key));
    return valueNoise(x / divisor / scale, y / divisor / scale, k);
}

float octaveSum(const MapPoint& point, float start, std::initializer_list<Octave> octaves, float scale) {
    float sum = start;
    for (const Octave& octave : octaves)
        sum = static_cast<float>(sum + octave.amplitude * scale * point.noise(octave.divisor, octave.key, scale));
    return sum;
}

} // namespace Simulation::Worlds::Generators
