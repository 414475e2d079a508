// Writes the plant and biome images and the processed plant definitions the
// biomes manager loads:
//   config/plants_processed.nbt    every plant the biome source names, with
//                                  36 views each, in first-named order;
//   images/plants_colours_0..2.png 4096 x 4096 RGBA atlases of the views,
//   images/plants_normals_0..2.png and their normals (n * 0.5 + 0.5);
//   images/plant_positions.png     256 x 256 RGB: a plant's offset inside its
//                                  cell (red x, green z), blue unused;
//   images/biomes/palette.png      16 x 4 RGBA, x the biome id: ground, grass,
//                                  tree and shrub colours by row;
//   images/gui/biomes/NAME_fill.png the 16 biomes' fill patterns (64 x 64),
//                                  with missing_fill.png and intensity.png.
// A view is a stylised plant seen from one of 36 directions (10 degrees
// apart): a trunk and a crown whose shading turns with the view. Everything
// comes from fixed rules and seeds, so every build writes the same bytes.
//
// Usage: generate_plant_assets <biomes.txt> <config folder> <image folder>
#include "PlantSource.h"

#include "Simulation/Biomes/DefinitionFiles.h"
#include "Simulation/Data/Layers/BiomeIds.h"

#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/Surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Simulation::Biomes::PlantDefinition;

// An atlas holds 32 columns and 16 rows of views, 512 slots. At 36 views a plant that is 14 whole
// plants per atlas, or 42 over the three layers.
constexpr int atlasSide = 4096;
constexpr int layers = 3;
constexpr int viewWidth = 128;
constexpr int viewHeight = 256;
constexpr int columns = atlasSide / viewWidth;
constexpr float pi = 3.14159265f;

// One view into the atlas at (left, top); `angle` turns the light.
void drawView(std::vector<std::uint8_t>& colours, std::vector<std::uint8_t>& normals, int left, int top,
              const PlantShape& shape, float angle) {
    // The light lies in the horizontal plane: angle 0 shines from the right of the view and a
    // quarter turn puts it on the viewer's side. The outline is the same for every angle; only the
    // shading changes.
    const float lightX = std::cos(angle), lightZ = std::sin(angle);
    for (int y = 0; y < viewHeight; ++y)
        for (int x = 0; x < viewWidth; ++x) {
            // u across the view in [-1, 1], v up from the ground in [0, 1].
            const float u = (float(x) + 0.5f) / viewWidth * 2.0f - 1.0f;
            // Image rows run downwards, so v is flipped: row 0 is the top of the plant and row 255
            // the ground.
            const float v = 1.0f - (float(y) + 0.5f) / viewHeight;
            // The crown is an ellipse from crownBottom up to the top of the view. A bottom of 0.4
            // gives the middle 0.7 and the half height 0.3. crownBottom must stay below 1 and
            // crownWidth above 0, as both end up in divisors.
            const float crownMiddle = (1.0f + shape.crownBottom) / 2.0f;
            const float crownHalf = (1.0f - shape.crownBottom) / 2.0f;
            const float cu = u / shape.crownWidth, cv = (v - crownMiddle) / crownHalf;
            const float inCrown = cu * cu + cv * cv;
            const std::size_t at = (std::size_t(top + y) * atlasSide + std::size_t(left + x)) * 4;
            // Faces the viewer. The trunk keeps this value, and the crown replaces it.
            std::array<float, 3> normal{0.0f, 0.0f, 1.0f};
            // Left unset here: each branch below either assigns it or skips the pixel.
            std::array<std::uint8_t, 3> colour;
            if (inCrown <= 1.0f) {
                // Treats the ellipse as the front of a unit sphere, so the normal points at the
                // viewer in the middle and sideways at the rim.
                normal = {cu, cv, std::sqrt(std::max(0.0f, 1.0f - inCrown))};
                // Ranges from 0.6 on the side turned away to 1.0 facing the light. It never
                // exceeds 1, so the scaled colour still fits in a byte.
                const float lit = 0.6f + 0.4f * std::max(0.0f, normal[0] * lightX + normal[2] * lightZ);
                for (int c = 0; c < 3; ++c)
                    colour[std::size_t(c)] = std::uint8_t(float(shape.crown[std::size_t(c)]) * lit);
            } else if (!shape.shrub && std::abs(u) < 0.06f && v < crownMiddle) {
                // The trunk is 8 pixels wide (x = 60 to 67) and runs up to the crown's middle. As
                // the crown is tested first it hides the upper part, and no gap shows between the
                // two.
                colour = shape.trunk;
            } else {
                // The pixel stays zero in both atlases, which makes the background transparent.
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                colours[at + std::size_t(c)] = colour[std::size_t(c)];
                // Maps -1 to 0, 0 to 127 and 1 to 255; the cast cuts off the fraction of 127.5.
                normals[at + std::size_t(c)] = std::uint8_t((normal[std::size_t(c)] * 0.5f + 0.5f) * 255.0f);
            }
            colours[at + 3] = 255;
            normals[at + 3] = 255;
        }
}

// Expects exactly width * height * 4 bytes, in packed rows from the top, since the copy takes the
// whole vector without checking its size.
Kit::Surface8u surfaceOf(const std::vector<std::uint8_t>& pixels, int width, int height) {
    Kit::Surface8u image(width, height, true);
    std::copy(pixels.begin(), pixels.end(), image.getData());
    return image;
}

// Deals the plants out to the atlases in turn, draws their views there and records where each one
// landed. The definitions and the atlases describe each other, so they have to come from the same
// run.
void writePlants(const std::vector<Biome>& biomes, const std::filesystem::path& config,
                 const std::filesystem::path& images) {
    const std::vector<std::string> names = plantNames(biomes);
    std::vector<std::vector<std::uint8_t>> colours(layers), normals(layers);
    for (int l = 0; l < layers; ++l) {
        // Starts fully transparent, as drawView writes only the pixels a plant covers. Each buffer
        // takes 64 MiB, and all six are held until the end.
        colours[std::size_t(l)].assign(std::size_t(atlasSide) * atlasSide * 4, 0);
        normals[std::size_t(l)].assign(std::size_t(atlasSide) * atlasSide * 4, 0);
    }
    // The next free slot of each layer.
    std::array<int, layers> used{};
    std::vector<PlantDefinition> plants;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const PlantShape shape = plantShape(names[i]);
        // Plants 0, 3, 6 and so on share layer 0. All views of one plant stay in one layer, so the
        // layers fill evenly.
        const int layer = int(i % layers);
        PlantDefinition plant;
        plant.name = names[i];
        plant.model = names[i];
        plant.height = shape.height;
        plant.width = shape.width;
        // Bytes to the range 0 to 1.
        plant.trunkColour = glm::vec3(shape.trunk[0], shape.trunk[1], shape.trunk[2]) / 255.0f;
        plant.renderBillboards = 1.0f;
        plant.floatsOnWater = 0.0f;
        // Three plants, picked by name, get a much larger depth than the rest. A renamed plant
        // silently falls back to 0.05.
        plant.maxWaterDepth = names[i] == "mangrove" || names[i] == "reed" || names[i] == "cypress" ? 1.0f : 0.05f;
        for (int v = 0; v < PlantDefinition::viewCount; ++v) {
            // Slots run along a row first. The second plant of a layer starts at slot 36, which is
            // column 4 of row 1: left 512, top 256.
            const int slot = used[std::size_t(layer)]++;
            const int left = (slot % columns) * viewWidth, top = (slot / columns) * viewHeight;
            // Slot 511 ends exactly at 4096 and still fits; slot 512 throws. The test must precede
            // drawView, which writes into the buffers without bounds checks.
            if (top + viewHeight > atlasSide)
                throw std::runtime_error("the plant atlases are full");
            drawView(colours[std::size_t(layer)], normals[std::size_t(layer)], left, top, shape,
                     float(v) * 2.0f * pi / PlantDefinition::viewCount);
            auto& view = plant.bitmapPositions[std::size_t(v)];
            // Position and size are in atlas pixels, not in texture coordinates from 0 to 1.
            view.topLeft = {float(left), float(top)};
            view.size = {float(viewWidth), float(viewHeight)};
            view.layer = layer;
            const float w = 0.5f;
            // Two triangles forming a unit square, centred in x and standing on y = 0. It is the
            // same for every view; the plant's own size is kept in height and width.
            view.vertexPositions = {glm::vec2(-w, 0.0f), glm::vec2(w, 0.0f), glm::vec2(w, 1.0f),
                                    glm::vec2(-w, 0.0f), glm::vec2(w, 1.0f), glm::vec2(-w, 1.0f)};
        }
        plants.push_back(std::move(plant));
    }
    std::filesystem::create_directories(config);
    Simulation::Biomes::writePlantConfig(plants, config / "plants_processed.nbt");
    // The number in the file name has to equal the layer stored in the views.
    for (int l = 0; l < layers; ++l) {
        const std::string n = std::to_string(l);
        Kit::writeImage(images / ("plants_colours_" + n + ".png"), surfaceOf(colours[std::size_t(l)], atlasSide, atlasSide));
        Kit::writeImage(images / ("plants_normals_" + n + ".png"), surfaceOf(normals[std::size_t(l)], atlasSide, atlasSide));
    }
}

void writePositions(const std::filesystem::path& images) {
    constexpr int side = 256;
    Kit::Surface8u image(side, side, false);
    // Must not be zero, because the shifts and xors below would then yield zero forever.
    std::uint32_t state = 0x2545F491u;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::uint8_t* pixel = image.getData(x, y);
            // Red and green take successive values of one sequence, so changing the order of the
            // loops changes the whole image.
            for (int c = 0; c < 2; ++c) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                pixel[c] = std::uint8_t(state >> 24);
            }
            pixel[2] = 0;
        }
    Kit::writeImage(images / "plant_positions.png", image);
}

// Ground, grass, tree and shrub colours of the biomes, a palette row each.
void writePalette(const std::filesystem::path& images) {
    namespace BiomeIds = Simulation::Data::Layers::BiomeIds;
    using Colours = std::array<std::uint8_t, 3 * BiomeIds::PaletteRow::count>;
    // Each entry is 12 bytes, three per palette row. Ocean's ground is 40, 70, 110 and its grass
    // 60, 100, 130.
    static constexpr std::pair<int, Colours> byName[] = {
        {BiomeIds::ocean, {{40, 70, 110, 60, 100, 130, 60, 90, 70, 80, 100, 80}}},
        {BiomeIds::shallows, {{90, 120, 120, 90, 130, 110, 70, 110, 70, 90, 120, 80}}},
        {BiomeIds::glacier, {{220, 230, 240, 230, 235, 245, 120, 140, 130, 160, 170, 160}}},
        {BiomeIds::lavaField, {{60, 40, 35, 80, 50, 40, 60, 50, 40, 70, 60, 50}}},
        {BiomeIds::bareRock, {{120, 115, 110, 130, 125, 115, 90, 100, 80, 110, 110, 90}}},
        {BiomeIds::desertScrub, {{200, 170, 120, 190, 170, 110, 120, 120, 70, 150, 140, 90}}},
        {BiomeIds::desertWoodland, {{180, 150, 100, 170, 160, 90, 110, 120, 60, 140, 140, 80}}},
        {BiomeIds::tundra, {{140, 140, 120, 130, 140, 110, 80, 100, 80, 120, 120, 100}}},
        {BiomeIds::borealForest, {{90, 100, 70, 90, 120, 70, 40, 80, 50, 70, 100, 60}}},
        {BiomeIds::temperateGrassland, {{130, 140, 80, 140, 170, 80, 70, 120, 50, 110, 140, 60}}},
        {BiomeIds::temperateForest, {{100, 110, 70, 110, 150, 70, 50, 110, 40, 80, 130, 50}}},
        {BiomeIds::jungle, {{80, 100, 50, 80, 150, 60, 30, 110, 30, 60, 140, 40}}},
        {BiomeIds::mangrove, {{90, 100, 80, 90, 130, 80, 50, 100, 50, 70, 120, 60}}},
        {BiomeIds::swampForest, {{80, 90, 60, 90, 120, 70, 50, 90, 40, 70, 110, 50}}},
        {BiomeIds::marsh, {{100, 110, 80, 110, 140, 80, 70, 110, 60, 90, 130, 70}}},
        {BiomeIds::barren, {{150, 140, 120, 150, 145, 120, 100, 100, 90, 130, 125, 110}}},
    };
    // Rearranged at compile time so that the biome id can be used as the index below.
    static constexpr auto colours = BiomeIds::byBiome(byName);
    Kit::Surface8u image(BiomeIds::count, BiomeIds::PaletteRow::count, true);
    for (int id = 0; id < BiomeIds::count; ++id)
        for (int row = 0; row < BiomeIds::PaletteRow::count; ++row) {
            std::uint8_t* pixel = image.getData(id, row);
            for (int c = 0; c < 3; ++c)
                pixel[c] = colours[std::size_t(id)][std::size_t(row * 3 + c)];
            pixel[3] = 255;
        }
    std::filesystem::create_directories(images / "biomes");
    Kit::writeImage(images / "biomes" / "palette.png", image);
}

// A pattern per biome: stripes, dots or waves at the biome's own angle.
void writeFill(const std::filesystem::path& path, std::uint32_t seed, bool intensity) {
    constexpr int side = 64;
    Kit::Surface8u image(side, side, true);
    // The seed fixes both direction and spacing. Seed 100 gives 100 degrees and a period of 6 + 2
    // = 8 pixels; periods range from 6 to 12.
    const float angle = float(seed % 180u) * pi / 180.0f;
    const float period = 6.0f + float(seed % 7u);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::uint8_t* pixel = image.getData(x, y);
            float value;
            if (intensity) {
                // A diagonal ramp from 0 in the top left corner to 1 in the bottom right, where x
                // + y is 126. The seed has no effect on it.
                value = float(x + y) / float(2 * side - 2);
            } else {
                // The distance along the pattern's direction. The sine of it gives soft stripes at
                // right angles to that direction.
                const float along = float(x) * std::cos(angle) + float(y) * std::sin(angle);
                value = 0.5f + 0.5f * std::sin(along * 2.0f * pi / period);
            }
            // Keeps the pattern between 100 and 255, so its darkest parts are grey and not black.
            const auto v = std::uint8_t(100.0f + 155.0f * value);
            pixel[0] = pixel[1] = pixel[2] = v;
            pixel[3] = 255;
        }
    Kit::writeImage(path, image);
}

// The seed is a hash of the biome's name, so a pattern depends on neither the order nor the number
// of biomes, but a renamed biome gets a new one.
void writeBiomeImages(const std::vector<Biome>& biomes, const std::filesystem::path& images) {
    const std::filesystem::path folder = images / "gui" / "biomes";
    std::filesystem::create_directories(folder);
    for (const auto& biome : biomes)
        writeFill(folder / (biome.name + "_fill.png"), hashOf(biome.name), false);
    writeFill(folder / "missing_fill.png", hashOf("missing"), false);
    writeFill(folder / "intensity.png", 0, true);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <biomes.txt> <config folder> <image folder>\n", argv[0]);
        return 2;
    }
    try {
        // Read before anything is created, so a source that fails to load leaves no output behind.
        const auto biomes = readBiomes(argv[1]);
        const std::filesystem::path images = argv[3];
        // writePlants and writePositions save straight into this folder, so it has to exist first;
        // the other two create their own subfolders.
        std::filesystem::create_directories(images);
        writePlants(biomes, argv[2], images);
        writePositions(images);
        writePalette(images);
        writeBiomeImages(biomes, images);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "generate_plant_assets: %s\n", error.what());
        return 1;
    }
    return 0;
}
