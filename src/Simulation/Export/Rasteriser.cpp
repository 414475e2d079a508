#include "Simulation/Export/Rasteriser.h"

#include "Simulation/Data/Layers/BiomeIds.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Layers/RockProperties.h"
#include "Util/Assert.h"
#include "Util/Geometry.h"
#include "Util/Scale.h"

#include "Platform/Kit/Surface.h"

#include <fmt/format.h>
#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Simulation::Export {

namespace {

namespace Layout = Data::Layers::Layout;

// The flow direction codes' steps.
constexpr std::array<glm::ivec2, 4> flowSteps{{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};

// Rivers shallower than this are left to the interpolated water.
constexpr float riverDepthCutoff = 0.02f;

// The id the two unused biome slots of a sample carry.
constexpr std::int32_t noBiome = Data::Layers::BiomeIds::barren;

glm::ivec2 nearest(glm::vec2 point) { return {int(std::lround(point.x)), int(std::lround(point.y))}; }

std::int32_t biomeId(float stored) { return std::int32_t(std::lround(stored * 255.0f)); }

float standingWater(const std::array<float, 4>& heights) {
    return Layout::Water::standingDepth(heights[Layout::Water::surfaceHeight.element],
                                        heights[Layout::Water::landHeight.element]);
}

// The flow code as the assertion names it: rounded when it is a number.
std::string describeCode(float code) {
    return std::isfinite(code) ? fmt::format("{}", std::lround(code)) : fmt::format("{}", code);
}

} // namespace

Rasteriser::Rasteriser(WorldData& worldData, glm::ivec2 outputSize, glm::vec2 scale)
    : worldData(worldData), outputSize(outputSize), scale(scale),
      worldCell(Util::Scale::multiplyF({1.0f, 1.0f}, worldData.resolution).x) {
    if (outputSize.x <= 0 || outputSize.y <= 0)
        throw Exception(fmt::format("invalid rasterised dimensions {}x{}", outputSize.x, outputSize.y));
    if (this->scale.x == 0.0f)
        this->scale = glm::vec2(float(worldData.size.x) / float(outputSize.x));
    // Written so that a scale of NaN is refused too.
    if (!(worldCell / this->scale.x >= 1.0f) || !(worldCell / this->scale.y >= 1.0f))
        throw Exception("rasterised dimensions smaller than world dimensions");
    rasterise();
    drawFlowLines();
}

bool Rasteriser::contains(glm::ivec2 position) const {
    return position.x >= 0 && position.y >= 0 && position.x < outputSize.x && position.y < outputSize.y;
}

const Rasteriser::Cell& Rasteriser::cell(glm::ivec2 position) const {
    const std::int64_t index = std::int64_t(position.y) * outputSize.x + position.x;
    if (index < 0 || std::uint64_t(index) >= cells.size())
        throw Exception("invalid position: rasterised point index out of bounds");
    return cells[std::size_t(index)];
}

glm::vec2 Rasteriser::offsetAt(glm::ivec2 point) const {
    const auto& values = worldData.waterOffset.at(point).values;
    return {values[Layout::WaterOffset::offsetX.element], values[Layout::WaterOffset::offsetY.element]};
}

glm::ivec2 Rasteriser::clampToWorld(glm::ivec2 point) const {
    return glm::clamp(point, glm::ivec2(0), worldData.dimensions - 1);
}

void Rasteriser::rasterise() {
    cells.reserve(std::size_t(outputSize.x) * std::size_t(outputSize.y));
    // A 2048-pixel export fills over 100 MiB of fresh cells; small pages
    // would make the page faults cost more than the rasterising.
    Kit::adviseLargePages(cells.data(), cells.capacity() * sizeof(Cell));
    Square last;
    for (int y = 0; y < outputSize.y; ++y)
        for (int x = 0; x < outputSize.x; ++x)
            cells.push_back(locate({x, y}, last));
}

void Rasteriser::placeSquare(glm::ivec2 square, Square& result) const {
    const std::array<glm::ivec2, 4> grid{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
    result.square = square;
    for (std::size_t i = 0; i < grid.size(); ++i)
        result.at[i] = glm::vec2(square + grid[i]) + offsetAt(square + grid[i]);
    result.flipped = worldData.heightCache.flipAt(square);
}

Rasteriser::Cell Rasteriser::locate(glm::ivec2 output, Square& last) {
    // One scale for both axes: the world's cells are square.
    const glm::vec2 mapPosition = glm::vec2(output) * scale.x;
    const glm::vec2 p = mapPosition / worldCell;
    glm::ivec2 square = worldData.heightCache.cell(mapPosition);
    // Along the low edges the offsets may pull every square away from a
    // point; the square it would lie in unshifted keeps its sample local
    // instead of reaching across the map.
    if (square == Tools::HeightCache::noCell)
        square = clampToWorld(glm::ivec2(p));
    // Neighbouring output cells mostly share their square.
    if (square != last.square)
        placeSquare(square, last);
    const auto& at = last.at;
    enum { p00, p10, p01, p11 };
    std::int32_t kind;
    if (last.flipped)
        kind = Util::Geometry::turnsClockwise(at[p00], at[p11], p) ? 2 : 3;
    else
        kind = Util::Geometry::turnsClockwise(at[p01], at[p10], p) ? 0 : 1;
    std::array<glm::vec2, 3> corners;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const glm::ivec2 corner = triangleCorners[std::size_t(kind)][k];
        corners[k] = at[std::size_t(corner.x + 2 * corner.y)];
    }
    const glm::vec3 weights = Util::Geometry::barycentric(p, corners[0], corners[1], corners[2]);
    return {clampToWorld(square), {weights.x, weights.y, weights.z}, kind, std::numeric_limits<float>::lowest()};
}

void Rasteriser::drawFlowLines() {
    for (int x = 0; x < worldData.dimensions.x; ++x)
        for (int y = 0; y < worldData.dimensions.y; ++y)
            drawFlowLine({x, y});
}

// A four-connected line from the cell's vertex toward its downstream
// neighbour's, carrying the water depth from the one to the other; the
// neighbour's own line continues it.
void Rasteriser::drawFlowLine(glm::ivec2 source) {
    const auto& water = worldData.water.at(source).values;
    float depth = water[Layout::Water::waterDepth.element];
    if (!(depth > riverDepthCutoff))
        return;
    const float code = water[Layout::Water::primaryFlowDirection.element];
    const long direction = std::isfinite(code) ? std::lround(code) : -1;
    if (direction < 0 || direction > 3) {
        DH_ASSERT(false, "Invalid water flow direction when exporting: " + describeCode(code));
        return;
    }
    const glm::ivec2 target = source + flowSteps[std::size_t(direction)];
    const float toOutput = worldCell / scale.x;
    const glm::vec2 from = (glm::vec2(source) + offsetAt(source)) * toOutput;
    const glm::vec2 to = (glm::vec2(target) + offsetAt(target)) * toOutput;
    if (!std::isfinite(from.x + from.y + to.x + to.y))
        return;
    glm::ivec2 at = nearest(from);
    const glm::ivec2 end = nearest(to);
    const int dx = std::abs(end.x - at.x);
    const int dy = std::abs(end.y - at.y);
    const int n = dx + dy;
    const int sx = at.x < end.x ? 1 : -1;
    const int sy = at.y < end.y ? 1 : -1;
    const float change = n > 0 ? (worldData.heights.at(target).values[Layout::Water::waterDepth.element] - depth) / float(n) : 0.0f;
    int e = 0;
    for (int i = 0; i < n; ++i) {
        // A line running off the map is cut there, not wrapped onto the
        // neighbouring row.
        if (contains(at))
            cells[std::size_t(at.y) * std::size_t(outputSize.x) + std::size_t(at.x)].riverDepth = depth;
        depth += change;
        if (std::abs(e + dy) < std::abs(e - dx)) {
            at.x += sx;
            e += dy;
        } else {
            at.y += sy;
            e -= dx;
        }
    }
}

int Rasteriser::dominantCorner(const std::array<float, 3>& w) {
    if (w[0] <= w[1])
        return w[1] <= w[2] ? 2 : 1;
    return w[0] <= w[2] ? 2 : 0;
}

// The column as the rock depths show it: the soil, the surface rock, the
// packed layers the words hold; below the last of them its rock goes on to
// the bottom, so a column whose entries run out ends in that rock, and one
// whose layers fill every entry has the last reach down.
std::array<Rasteriser::RockLayer, 10> Rasteriser::rockColumn(const Data::Layers::RockPropertiesFormat& rock,
                                                             float landHeight) {
    using Data::Layers::RockProperties;
    std::array<RockLayer, 10> column;
    std::size_t count = 0;
    float height = landHeight;
    std::int32_t lastRock = Layout::Rock::bottomRockType;
    const auto add = [&](std::int32_t type, float thickness) {
        height -= thickness;
        column[count++] = {type, thickness, height};
    };
    const auto& v = rock.values;
    const float dirt = v[Layout::Rock::dirtDepth.element];
    const float rockDepth = v[Layout::Rock::rockDepth.element];
    if (dirt > 0.0f)
        add(0, dirt);
    if (rockDepth > 0.0f) {
        lastRock = std::int32_t(v[Layout::Rock::rockType.element]);
        add(lastRock, rockDepth);
    }
    std::array<std::uint32_t, 4> words;
    std::memcpy(words.data(), &v[Layout::Rock::packedLayers.element], sizeof(words));
    for (const auto& layer : RockProperties::heldLayers(words)) {
        lastRock = layer.type;
        add(layer.type, layer.depth);
    }
    if (count == column.size()) {
        RockLayer& last = column.back();
        const float top = last.bottom + last.thickness;
        last.thickness = std::max(last.thickness, RockProperties::fullDepth);
        last.bottom = top - last.thickness;
    }
    while (count < column.size())
        add(lastRock, RockProperties::fullDepth);
    return column;
}

std::array<glm::ivec2, 3> Rasteriser::cornersOf(const Cell& found) const {
    std::array<glm::ivec2, 3> corners;
    for (std::size_t k = 0; k < corners.size(); ++k)
        corners[k] = clampToWorld(found.cell + triangleCorners[std::size_t(found.triangle)][k]);
    return corners;
}

float Rasteriser::landHeight(glm::ivec2 position) const {
    const Cell& found = cell(position);
    const auto corners = cornersOf(found);
    float height = 0.0f;
    for (std::size_t k = 0; k < corners.size(); ++k)
        height += found.weights[k] * worldData.heights.at(corners[k]).values[Layout::Water::landHeight.element];
    return height;
}

// Water, snow and cover as the world holds them: the water is what stands
// above the land (none on a dry cell), snow lies where the ice layer's own
// snow cover says so, and the ground cover is the grass and marsh coverage.
Rasteriser::Sample Rasteriser::sample(glm::ivec2 position) const {
    using namespace Layout;
    const Cell& found = cell(position);
    Sample result;
    result.position = position;
    const auto corners = cornersOf(found);
    float water = 0.0f;
    float snow = 0.0f;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const float w = found.weights[k];
        const auto& heights = worldData.heights.at(corners[k]).values;
        const auto& biome = worldData.biome.at(corners[k]).values;
        const auto& ice = worldData.ice.at(corners[k]).values;
        result.landHeight += w * heights[Water::landHeight.element];
        water += w * standingWater(heights);
        result.coverA += w * biome[Biome::grassCoverage.element];
        result.coverB += w * biome[Biome::marshCoverage.element];
        snow += w * ice[Ice::snowCover.element];
        result.iceThickness += w * std::max(ice[Ice::thickness.element], 0.0f);
    }
    result.waterDepth = std::max(water, found.riverDepth);
    result.snow = snow > Ice::snowCutoff;
    const glm::ivec2 dominant = corners[std::size_t(dominantCorner(found.weights))];
    result.layers =
        rockColumn(worldData.rockProperties.at(dominant), worldData.heights.at(dominant).values[Water::landHeight.element]);
    const auto& biome = worldData.biome.at(dominant).values;
    const float second = biome[Biome::biome2Coverage.element];
    result.biomes = {{{biomeId(biome[Biome::biome1Id.element]), 1.0f - second},
                      {biomeId(biome[Biome::biome2Id.element]), second},
                      {noBiome, 0.0f},
                      {noBiome, 0.0f}}};
    return result;
}

} // namespace Simulation::Export
