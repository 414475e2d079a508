#pragma once

#include <cstdint>
#include <initializer_list>

namespace Simulation::Worlds::Config {
class Root;
}

namespace Simulation::Worlds::Generators {

// The smooth noise the procedural maps are made of: corner values from an
// integer hash, blended with a cosine curve. The arithmetic is fixed to the
// bit (32-bit wrap-around in the hash, double precision elsewhere) so a seed
// gives the same map on every machine.
double valueNoise(double a, double b, std::int32_t key);
// The older maps' noise: the same corners blended across y by a mix of a
// steep cosine and a square-root curve.
double retroNoise(double a, double b);
// The hash value of the corner (i, j), in (-1, 1].
double cornerValue(std::int32_t i, std::int32_t j);

// One position of a map as the height formulas see it: the position in map
// units, the map size, the seed and the map's scale s (its width over 16384,
// so features keep their share of the map whatever its size).
struct MapPoint {
    MapPoint(const Config::Root& config, int x, int y);

    // N(x / d / scale, y / d / scale, seed + key).
    double noise(double divisor, std::int32_t key, float scale) const;
    double noise(double divisor, std::int32_t key) const { return noise(divisor, key, s); }

    int x, y;
    float width, height; // of the map, in map units
    std::int32_t seed;
    std::int32_t resolution;
    float s;
    float rx, ry; // x / width, y / height
};

// One term of an octave sum: amplitude x scale x N(x / divisor / scale, ...).
struct Octave {
    double amplitude;
    double divisor;
    std::int32_t key;
};

// The terms added one at a time to `start`, the running sum kept in single
// precision after every addition as the maps have always been made.
float octaveSum(const MapPoint& point, float start, std::initializer_list<Octave> octaves, float scale);
inline float octaveSum(const MapPoint& point, std::initializer_list<Octave> octaves) {
    return octaveSum(point, 0.0f, octaves, point.s);
}

} // namespace Simulation::Worlds::Generators
