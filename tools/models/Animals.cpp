/*
 * Builds six low-sided animals from turned profiles and flat polygons, and writes them as models
 * that share one picture of colours. writeAnimals walks a table of maker functions and calls each
 * once per level of detail, with a side count and a flag for the legs. The bear, deer, ibex and
 * rabbit hand a Body to quadruped, which adds trunk, head and legs, and then put on their own
 * ears, horns or tail. The crocodile and crab turn their own profiles. Makers work in metres, and
 * writeAnimals enlarges the finished shape just before writing it.
 */
#include "Animals.h"

#include "Palette.h"
#include "Shape.h"

#include <string>
#include <vector>

namespace {

// A band's value is the row of its colour in the palette below, so both lists must keep the same
// order and length. Inserting a band in the middle without its colour shifts the colours of the
// bands after it.
enum Band { bearFur, bearMuzzle, crabShell, crabClaw, crocodileHide, crocodileBelly, deerCoat, deerLegs,
            ibexCoat, horn, rabbitFur, rabbitTail };

const Palette palette{{{{92, 62, 38}},
                       {{150, 110, 74}},
                       {{200, 70, 40}},
                       {{230, 130, 90}},
                       {{70, 96, 48}},
                       {{170, 170, 110}},
                       {{160, 104, 58}},
                       {{110, 72, 44}},
                       {{150, 140, 120}},
                       {{70, 60, 50}},
                       {{150, 140, 128}},
                       {{240, 238, 232}}}};

// The shape of one four-legged animal; crabs and crocodiles bend the rules
// through their own extras.
struct Body {
    float length;         // nose to tail along x
    float radius;         // of the trunk at its widest
    float legLength;      // from the ground to the trunk's middle
    // At the top; the foot is 0.7 of this.
    float legRadius;
    // Also sets the head's length, which runs from one radius behind its centre to 2.2 radii in
    // front.
    float headRadius;
    float neckRise;       // how far the head stands above the trunk's middle
    Band coat, legs, head;
};

// Legs hang from the height of the trunk's middle and are exactly legLength long, so the feet end
// at y = 0. They stand at 0.3 of the length and 0.6 of the radius from the centre: for the bear, x
// = ±0.66 and z = ±0.36. The final point of radius 0 closes the sole.
void legs(Shape& shape, const Body& body, int sides) {
    const glm::vec3 down(0, -1, 0), side(1, 0, 0);
    const float x = body.length * 0.3f, z = body.radius * 0.6f;
    for (const float fx : {-x, x})
        for (const float fz : {-z, z})
            shape.lathe({fx, body.legLength, fz}, down, side,
                        {{0.0f, body.legRadius}, {body.legLength, body.legRadius * 0.7f}, {body.legLength, 0.0f}},
                        sides, palette.uv(body.legs));
}

void quadruped(Shape& shape, const Body& body, int sides, bool withLegs) {
    const glm::vec3 forward(1, 0, 0), up(0, 1, 0);
    const float half = body.length / 2.0f, r = body.radius;
    shape.lathe({0, body.legLength, 0}, forward, up,
                {{-half, 0.0f}, {-half * 0.9f, r * 0.7f}, {-half * 0.4f, r}, {half * 0.4f, r},
                 {half * 0.8f, r * 0.8f}, {half, 0.0f}},
                sides, palette.uv(body.coat));
    const float h = body.headRadius;
    // The head starts inside the trunk, so no neck is needed, and reaches past its front. For the
    // bear the trunk ends at x = 1.1, while the head runs from 0.635 to 1.595.
    shape.lathe({half * 0.85f, body.legLength + body.neckRise, 0}, forward, up,
                {{-h, 0.0f}, {-h * 0.5f, h}, {h, h * 0.7f}, {h * 2.0f, h * 0.4f}, {h * 2.2f, 0.0f}}, sides,
                palette.uv(body.head));
    // The trunk keeps its height without legs, so the body does not drop when the coarsest level
    // takes over.
    if (withLegs)
        legs(shape, body, sides);
}

// An ear is a single triangle standing on one corner and widening upward, leaning outward because
// z grows by half. The width also serves as the ear's distance from the middle.
void ears(Shape& shape, glm::vec3 at, float height, float width, Band band) {
    for (const float z : {-width, width})
        shape.twoSidedPolygon({at + glm::vec3(0, 0, z), at + glm::vec3(-width, height, z * 1.5f),
                               at + glm::vec3(width, height * 0.9f, z * 1.5f)},
                              palette.uv(band));
}

// Two cones that lean back and spread apart, with their bases left open, so `at` should lie at the
// top of the head.
void horns(Shape& shape, glm::vec3 at, float length, int sides, Band band) {
    for (const float z : {-0.08f, 0.08f})
        shape.lathe(at + glm::vec3(0, 0, z), glm::vec3(-0.6f, 1.0f, z * 2.0f), glm::vec3(1, 0, 0),
                    {{0.0f, 0.05f}, {length, 0.0f}}, sides, palette.uv(band));
}

Shape bear(int sides, bool withLegs) {
    Shape shape;
    const Body body{2.2f, 0.6f, 0.7f, 0.16f, 0.3f, 0.35f, bearFur, bearFur, bearMuzzle};
    quadruped(shape, body, sides, withLegs);
    // The position is set by hand to suit the head, whose centre quadruped puts at x = 1.1 * 0.85
    // = 0.935 and y = 0.7 + 0.35 = 1.05. Changing the body's numbers means moving the ears too.
    if (withLegs)
        ears(shape, {1.0f, 1.3f, 0.0f}, 0.15f, 0.12f, bearFur);
    return shape;
}

Shape deer(int sides, bool withLegs) {
    Shape shape;
    const Body body{1.6f, 0.32f, 0.9f, 0.06f, 0.16f, 0.55f, deerCoat, deerLegs, deerCoat};
    quadruped(shape, body, sides, withLegs);
    if (withLegs)
        horns(shape, {0.7f, 1.6f, 0.0f}, 0.5f, 3, deerLegs);
    return shape;
}

Shape ibex(int sides, bool withLegs) {
    Shape shape;
    const Body body{1.3f, 0.3f, 0.6f, 0.07f, 0.15f, 0.4f, ibexCoat, ibexCoat, ibexCoat};
    quadruped(shape, body, sides, withLegs);
    // Unlike the deer's, these horns stay on the legless level, only shorter. Side counts 8 and 6
    // give four-sided horns, and 4 gives three-sided ones.
    horns(shape, {0.6f, 1.1f, 0.0f}, withLegs ? 0.7f : 0.5f, sides > 4 ? 4 : 3, horn);
    return shape;
}

Shape rabbit(int sides, bool withLegs) {
    Shape shape;
    const Body body{0.4f, 0.13f, 0.12f, 0.03f, 0.08f, 0.1f, rabbitFur, rabbitFur, rabbitFur};
    quadruped(shape, body, sides, withLegs);
    ears(shape, {0.2f, 0.3f, 0.0f}, 0.18f, 0.03f, rabbitFur);
    // Starts at the trunk's back end, x = -0.4 / 2, and points backward.
    shape.lathe({-0.2f, 0.16f, 0}, glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0), {{0.0f, 0.05f}, {0.06f, 0.0f}}, sides,
                palette.uv(rabbitTail));
    return shape;
}

Shape crocodile(int sides, bool withLegs) {
    Shape shape;
    const glm::vec3 forward(1, 0, 0), up(0, 1, 0);
    // Long and low, the tail tapering behind and the snout flat in front.
    shape.lathe({0, 0.3f, 0}, forward, up,
                {{-2.2f, 0.0f}, {-1.2f, 0.15f}, {-0.4f, 0.3f}, {0.5f, 0.3f}, {1.0f, 0.18f}, {1.8f, 0.08f},
                 {1.9f, 0.0f}},
                sides, palette.uv(crocodileHide));
    if (withLegs) {
        // Read by legs() alone, so the coat and head values have no effect here. The radius is
        // larger than the trunk's 0.3 to set the feet apart, at z = ±0.27.
        const Body body{1.4f, 0.45f, 0.3f, 0.07f, 0.1f, 0.0f, crocodileHide, crocodileBelly, crocodileHide};
        legs(shape, body, sides);
    }
    return shape;
}

Shape crab(int sides, bool withLegs) {
    Shape shape;
    const glm::vec3 up(0, 1, 0), forward(1, 0, 0);
    // A flat shell on short legs, the claws held in front.
    shape.lathe({0, 0.08f, 0}, up, forward, {{0.0f, 0.0f}, {0.01f, 0.2f}, {0.08f, 0.18f}, {0.1f, 0.0f}}, sides,
                palette.uv(crabShell));
    for (const float z : {-0.12f, 0.12f}) {
        shape.lathe({0.18f, 0.1f, z}, glm::vec3(1, 0, z), up, {{0.0f, 0.04f}, {0.1f, 0.05f}, {0.14f, 0.0f}}, sides,
                    palette.uv(crabClaw));
        // Three thin legs on either side, with three sides at every level that has them.
        if (withLegs)
            for (const float x : {-0.1f, 0.0f, 0.1f})
                shape.lathe({x, 0.1f, z}, glm::vec3(0, -0.5f, z > 0 ? 1.0f : -1.0f), forward,
                            {{0.0f, 0.015f}, {0.2f, 0.0f}}, 3, palette.uv(crabClaw));
    }
    return shape;
}

struct Animal {
    const char* name;
    Shape (*make)(int sides, bool withLegs);
};

} // namespace

void writeAnimals(const std::filesystem::path& assets) {
    const Animal animals[] = {{"bear", bear},   {"crab", crab},       {"crocodile", crocodile},
                              {"deer", deer},   {"ibex", ibex},       {"rabbit", rabbit}};
    const int sides[3] = {8, 6, 4};
    for (const Animal& animal : animals)
        for (int level = 0; level < 3; ++level) {
            const std::string name = std::string(animal.name) + "_lod_" + std::to_string(level);
            Shape shape = animal.make(sides[level], level < 2);
            // Enlarges the whole animal at once, so the bear's trunk of 2.2 becomes 8.8 units
            // long. It has to come before write.
            shape.scale(4.0f);
            shape.write(assets / "models", name, name, "Coat", "animals.png");
        }
    palette.write(assets / "images" / "animals.png");
}
