/*
 * Builds low-poly plant models from lathed bodies and flat fans, colouring their parts through one
 * shared palette image. The palette is filled first, because a band's texture coordinate depends
 * on how many colours there are; only then are the shapes built, scaled and written. Named plants
 * take their size and colours from plantShape, which also decides between the shrub and tree
 * builders, while the two water plants have fixed sizes and use the last three bands. The palette
 * image is written at the end, under the name the models were given.
 */
#include "Plants.h"

#include "../PlantSource.h"
#include "Palette.h"
#include "Shape.h"

#include <cmath>
#include <numbers>

namespace {

const glm::vec3 up(0, 1, 0), side(1, 0, 0);

bool among(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* candidate : names)
        if (name == candidate)
            return true;
    return false;
}

// A trunk up to the crown, then a crown shaped by the kind of plant.
void tree(Shape& shape, const std::string& name, const PlantShape& plant, glm::vec2 crownUv, glm::vec2 trunkUv) {
    const float h = plant.height, r = plant.width * plant.crownWidth / 2.0f;
    const float bottom = h * plant.crownBottom;
    // A twentieth of the plant's width, but at least 0.15: a width of 6 gives 0.3, and widths
    // under 3 all give 0.15.
    const float trunk = std::max(0.15f, plant.width * 0.05f);
    // Runs 0.5 past the crown's bottom so that trunk and crown overlap; the last ring, at the same
    // height with radius 0, closes the top.
    shape.lathe({0, 0, 0}, up, side, {{0.0f, trunk * 1.3f}, {bottom + 0.5f, trunk}, {bottom + 0.5f, 0.0f}}, 6,
                trunkUv);
    if (among(name, {"fir", "spruce", "larch", "cypress"})) {
        // The fourth ring is lower but wider than the third, so the upper tier overhangs the
        // lower: a crown 10 tall narrows to 0.55 r at 5, then steps out to 0.7 r at 4.5.
        shape.lathe({0, bottom, 0}, up, side, {{0.0f, 0.0f}, {0.0f, r}, {(h - bottom) * 0.5f, r * 0.55f},
                                               {(h - bottom) * 0.45f, r * 0.7f}, {h - bottom, 0.0f}},
                    8, crownUv);
    } else if (among(name, {"palm", "joshua_tree"})) {
        // Fronds fanned out from the top.
        for (int k = 0; k < 7; ++k) {
            const float a = 2.0f * std::numbers::pi_v<float> * float(k) / 7.0f;
            const glm::vec3 out(std::cos(a), 0.0f, std::sin(a));
            const glm::vec3 across(-out.z, 0.0f, out.x);
            const glm::vec3 top(0, h * 0.9f, 0);
            // The half-way corners rise 0.3 while the tip drops, so the fan's two triangles fold
            // along the line from top to tip.
            shape.twoSidedPolygon({top, top + out * r * 0.5f + across * 0.4f + glm::vec3(0, 0.3f, 0),
                                   top + out * r - glm::vec3(0, h * 0.15f, 0),
                                   top + out * r * 0.5f - across * 0.4f + glm::vec3(0, 0.3f, 0)},
                                  crownUv);
        }
        // The first trunk piece ends 0.5 above bottom; this one carries it on to 0.9 h, where the
        // fronds start.
        shape.lathe({0, bottom, 0}, up, side, {{0.0f, trunk}, {h * 0.9f - bottom, trunk * 0.8f}, {h * 0.9f - bottom, 0.0f}},
                    5, trunkUv);
    } else {
        // For h = 10 and bottom = 2 this is 4, which puts the rings at heights 2, 3, 6, 8.4 and
        // 10, widest at 6.
        const float middle = (h - bottom) / 2.0f;
        shape.lathe({0, bottom, 0}, up, side,
                    {{0.0f, 0.0f}, {middle * 0.25f, r * 0.8f}, {middle, r}, {middle * 1.6f, r * 0.8f},
                     {2.0f * middle, 0.0f}},
                    8, crownUv);
    }
}

void shrub(Shape& shape, const std::string& name, const PlantShape& plant, glm::vec2 crownUv) {
    const float h = plant.height, r = plant.width * plant.crownWidth / 2.0f;
    if (name == "cactus") {
        shape.lathe({0, 0, 0}, up, side, {{0.0f, 0.2f}, {h, 0.2f}, {h + 0.1f, 0.0f}}, 6, crownUv);
        // The arms start 0.2 from the axis, on the stem's surface, and lean outward. Their axis is
        // not square to side, which lathe corrects.
        for (const float x : {-1.0f, 1.0f})
            shape.lathe({x * 0.2f, h * 0.4f, 0}, glm::vec3(x, 1.2f, 0), side, {{0.0f, 0.12f}, {h * 0.4f, 0.1f},
                                                                              {h * 0.42f, 0.0f}},
                        5, crownUv);
        return;
    }
    if (name == "reed") {
        for (int k = 0; k < 5; ++k) {
            const float a = 2.0f * std::numbers::pi_v<float> * float(k) / 5.0f;
            const glm::vec3 at(std::cos(a) * r * 0.4f, 0.0f, std::sin(a) * r * 0.4f);
            // The lean grows with the distance from the middle, so the stalks spread outward; the
            // single ring of radius 0 ends each in a point.
            shape.lathe(at, glm::vec3(at.x * 0.2f, 1.0f, at.z * 0.2f), side, {{0.0f, 0.04f}, {h, 0.0f}}, 3, crownUv);
        }
        return;
    }
    shape.lathe({0, 0, 0}, up, side,
                {{0.0f, 0.0f}, {0.0f, r * 0.7f}, {h * 0.4f, r}, {h * 0.8f, r * 0.7f}, {h, 0.0f}}, 7, crownUv);
}

void waterPlant(Shape& shape, bool lily, glm::vec2 leafUv, glm::vec2 flowerUv) {
    if (lily) {
        // A wide pad on the water with a flower in its middle.
        shape.lathe({0, 0, 0}, up, side, {{0.0f, 0.0f}, {0.02f, 1.2f}, {0.05f, 0.0f}}, 10, leafUv);
        shape.lathe({0, 0.05f, 0}, up, side, {{0.0f, 0.2f}, {0.25f, 0.3f}, {0.3f, 0.0f}}, 6, flowerUv);
        return;
    }
    shape.lathe({0, 0, 0}, up, side, {{0.0f, 0.3f}, {0.3f, 0.35f}, {0.5f, 0.0f}}, 6, leafUv);
    // Starts at 0.4, inside the leaves that close at 0.5, so the flower stalk does not float above
    // them.
    shape.lathe({0, 0.4f, 0}, up, side, {{0.0f, 0.06f}, {0.5f, 0.12f}, {0.6f, 0.0f}}, 5, flowerUv);
}

} // namespace

void writePlants(const std::filesystem::path& assets, const std::vector<std::string>& names) {
    // Two bands a plant, crown and trunk, then the water plants' leaf and flowers.
    Palette palette;
    for (const std::string& name : names) {
        const PlantShape plant = plantShape(name);
        palette.colours.push_back(plant.crown);
        palette.colours.push_back(plant.trunk);
    }
    // Follows the two bands of each plant: 3 plants give leaf = 6, the lily's flower 7 and the
    // hyacinth's 8.
    const int leaf = int(palette.colours.size());
    palette.colours.push_back({{58, 120, 48}});
    palette.colours.push_back({{236, 200, 230}});
    palette.colours.push_back({{130, 96, 200}});

    const std::string image = "plant_models.png";
    for (std::size_t i = 0; i < names.size(); ++i) {
        const PlantShape plant = plantShape(names[i]);
        // Relies on the first loop having pushed crown then trunk in the order of names. With 3
        // plants there are 9 bands, so plant 1 uses bands 2 and 3, and its crown's u is 2.5 / 9.
        const glm::vec2 crown = palette.uv(int(2 * i)), trunk = palette.uv(int(2 * i + 1));
        Shape shape;
        if (plant.shrub)
            shrub(shape, names[i], plant, crown);
        else
            tree(shape, names[i], plant, crown, trunk);
        // Enlarges the fixed sizes too: the thinnest trunk, 0.15, ends up 0.6.
        shape.scale(4.0f);
        shape.write(assets / "models", names[i], names[i], "Plant", image);
    }
    Shape lily, hyacinth;
    waterPlant(lily, true, palette.uv(leaf), palette.uv(leaf + 1));
    waterPlant(hyacinth, false, palette.uv(leaf), palette.uv(leaf + 2));
    lily.scale(4.0f);
    hyacinth.scale(4.0f);
    lily.write(assets / "models", "waterplant_lily_water_giant_mature_a", "Lily", "Plant", image);
    hyacinth.write(assets / "models", "waterplant_hyacinth_water_sprig_a", "Hyacinth", "Plant", image);
    palette.write(assets / "images" / image);
}
