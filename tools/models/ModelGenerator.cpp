// Writes the generated models and plain images into an asset folder:
//   models/cube_new.gltf    the fallback for a model that is missing
//   models/bush_cattail_generic_single_mature_a.gltf, the marsh grass
//   models/eagle.gltf       the flying camera's aircraft, images/eagle.png
//   models/pole.gltf        the map corner pole, images/pole.png
//   models/walker.gltf      two bones, "Armature|Walking" (10 key times) and
//                           "Run" (20), a second UV set and an occlusion map
//   models/cube.gltf        the test objects' cube
//   models/<animal>_lod_N   the animals in three levels of detail, images/animals.png
//   models/<plant>.gltf     the plants the biome source names, images/plant_models.png
//   models/location.gltf    the building marker, images/building_<type>.png
//   images/default.png, images/white2.png, images/walker.png, images/walker_ao.png
#include "Animals.h"
#include "Buildings.h"
#include "Cattail.h"
#include "Eagle.h"
#include "GltfWriter.h"
#include "Plants.h"
#include "Pole.h"
#include "../PlantSource.h"
#include "Shape.h"

#include "Platform/Kit/ImageIo.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <numbers>

namespace {

namespace fs = std::filesystem;

// Writes an opaque square picture in grey; `value` gives the brightness of each pixel.
void image(const fs::path& path, int size, const std::function<uint8_t(int x, int y)>& value) {
    Kit::Surface8u surface(size, size, true);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* pixel = surface.getData(x, y);
            pixel[0] = pixel[1] = pixel[2] = value(x, y);
            pixel[3] = 255;
        }
    Kit::writeImage(path, surface);
}

// A cube of side 1 centred on the origin. Every face has four vertices of its own, 24 in all,
// because a corner shared between faces could not hold three different normals.
void writeCube(const fs::path& folder, const std::string& name) {
    // Per face: normal, then two axes spanning it (u, v) so that u x v = normal.
    const float faces[6][3][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    Shape shape;
    for (const auto& face : faces) {
        // Positions are a flat list of three floats per vertex, so this is the number of the
        // face's first vertex: 0, 4, 8 and so on.
        const uint32_t first = uint32_t(shape.positions.size() / 3);
        for (const auto& corner : corners) {
            float p[3];
            // Goes half a unit out along the normal and half a unit along both axes. The first
            // face with corner (-1, -1) gives (0.5, -0.5, 0.5).
            for (int k = 0; k < 3; ++k)
                p[k] = 0.5f * (face[0][k] + corner[0] * face[1][k] + corner[1] * face[2][k]);
            // The texture's v runs downward, so corner (-1, -1) gets (0, 1), the bottom left of
            // the picture.
            shape.vertex(p[0], p[1], p[2], face[0][0], face[0][1], face[0][2], 0.5f * (corner[0] + 1),
                         0.5f * (1 - corner[1]));
        }
        // The corners go counterclockwise around the normal because u x v = normal. Flipping one
        // axis in the table would turn that face inside out.
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            shape.indices.push_back(first + i);
    }
    shape.write(folder, name, "Cube", "Plain");
}

// A rotation about z as x, y, z, w.
std::vector<float> swing(float angle) { return {0, 0, std::sin(angle / 2), std::cos(angle / 2)}; }

// One animated property of one node: `values` holds `components` floats for every entry in
// `times`.
struct Track {
    // Index into the "nodes" list that writeWalker spells out, so reordering that list means
    // changing the tracks.
    int node;
    const char* path;
    std::vector<float> times;
    std::vector<float> values;
    // 4 for a rotation (a quaternion), 3 for a translation.
    int components;
};

// Adds the tracks' data to `gltf` and returns the JSON that refers to it. It must therefore run
// before gltf.write, and its result belongs in the "animations" member.
std::string animation(GltfWriter& gltf, const std::string& name, const std::vector<Track>& tracks) {
    std::string samplers, channels;
    for (size_t i = 0; i < tracks.size(); ++i) {
        // glTF requires minimum and maximum on key times, hence the bounds here and not on the
        // output.
        const int input = gltf.floats(tracks[i].times, 1, true);
        const int output = gltf.floats(tracks[i].values, tracks[i].components);
        samplers += std::string(i ? ", " : "") + "{\"input\": " + std::to_string(input) +
                    ", \"output\": " + std::to_string(output) + ", \"interpolation\": \"LINEAR\"}";
        // Sampler and channel are added together, so track i uses sampler i.
        channels += std::string(i ? ", " : "") + "{\"sampler\": " + std::to_string(i) +
                    ", \"target\": {\"node\": " + std::to_string(tracks[i].node) + ", \"path\": \"" + tracks[i].path +
                    "\"}}";
    }
    return "{\"name\": \"" + name + "\", \"samplers\": [" + samplers + "], \"channels\": [" + channels + "]}";
}

// One full sine swing spread over the keys. The key that would repeat the first is not written: 10
// keys with a step of 0.1 run from 0 to 0.9, though the whole swing takes 1.0. Of 20 keys, key 5
// reaches the full amplitude.
Track swingTrack(int node, int keys, float step, float amplitude) {
    Track track{node, "rotation", {}, {}, 4};
    for (int k = 0; k < keys; ++k) {
        track.times.push_back(float(k) * step);
        const auto q = swing(amplitude * std::sin(2.0f * std::numbers::pi_v<float> * float(k) / float(keys)));
        track.values.insert(track.values.end(), q.begin(), q.end());
    }
    return track;
}

// Builds the vertex arrays first, then stores them to learn their accessor numbers, and finally
// writes those numbers into the JSON. The column is 0.5 wide and 2 high, has 12 vertices and is
// open at both ends.
void writeWalker(const fs::path& folder) {
    // A square column of three rings; the lower bone holds the bottom, the
    // upper one the top, the middle ring is shared.
    std::vector<float> positions, normals, uvs, aoUvs, weights;
    std::vector<uint8_t> joints;
    const float square[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int ring = 0; ring < 3; ++ring)
        for (int corner = 0; corner < 4; ++corner) {
            const float x = square[corner][0], z = square[corner][1];
            positions.insert(positions.end(), {0.25f * x, float(ring), 0.25f * z});
            const float length = std::sqrt(2.0f);
            // Normals point out along the diagonals, so the four sides share vertices and are
            // shaded as if rounded.
            normals.insert(normals.end(), {x / length, 0.0f, z / length});
            uvs.insert(uvs.end(), {float(corner) / 4.0f, float(ring) / 2.0f});
            // The second UV set covers a smaller part of its picture, u from 0.25 to 0.625 and v
            // from 0 to 0.5. The material reads walker_ao.png through it with texCoord 1.
            aoUvs.insert(aoUvs.end(), {0.25f + float(corner) / 8.0f, 0.5f * float(ring) / 2.0f});
            // 0, 0.5 and 1 from the bottom ring to the top. The two weights add up to 1, as
            // skinning needs.
            const float upper = float(ring) / 2.0f;
            weights.insert(weights.end(), {1.0f - upper, upper, 0.0f, 0.0f});
            // All vertices name both bones and leave the choice to the weights; the last two slots
            // have weight 0.
            joints.insert(joints.end(), {0, 1, 0, 0});
        }
    std::vector<uint32_t> indices;
    for (uint32_t ring = 0; ring < 2; ++ring)
        for (uint32_t side = 0; side < 4; ++side) {
            // The remainder joins the last side back to the first: in the lower ring, side 3 has a
            // = 3 and b = 0.
            const uint32_t a = ring * 4 + side, b = ring * 4 + (side + 1) % 4;
            indices.insert(indices.end(), {a, a + 4, b, b, a + 4, b + 4});
        }

    GltfWriter gltf;
    // Positions need bounds in glTF; the other vertex attributes do not.
    const int position = gltf.floats(positions, 3, true);
    const int normal = gltf.floats(normals, 3);
    const int uv = gltf.floats(uvs, 2);
    const int aoUv = gltf.floats(aoUvs, 2);
    const int joint = gltf.joints(joints);
    const int weight = gltf.floats(weights, 4);
    const int index = gltf.indices(indices);
    std::vector<float> inverseBind = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<float> upperInverse = inverseBind;
    // Matrices are stored by column, so element 13 is the shift along y. The upper bone rests at y
    // = 1, and its inverse takes that 1 away. The two matrices must follow the order of the skin's
    // "joints".
    upperInverse[13] = -1.0f;
    inverseBind.insert(inverseBind.end(), upperInverse.begin(), upperInverse.end());
    const int inverse = gltf.floats(inverseBind, 16);

    // "Run" moves the lower bone for its first half only: its channels end
    // at different times.
    Track lift{1, "translation", {}, {}, 3};
    // Keys run from 0 to 0.45, while the swing beside it in "Run" lasts until 0.95. The sine takes
    // k in radians, so the height stays within 0.05 of rest.
    for (int k = 0; k < 10; ++k) {
        lift.times.push_back(float(k) * 0.05f);
        lift.values.insert(lift.values.end(), {0.0f, 0.05f * std::sin(float(k)), 0.0f});
    }
    // Turns node 1, which carries its child, node 2, along; "Run" turns node 2 alone.
    const std::string walking = animation(gltf, "Armature|Walking", {swingTrack(1, 10, 0.1f, 0.3f)});
    const std::string run = animation(gltf, "Run", {swingTrack(2, 20, 0.05f, 0.6f), lift});

    // These entries refer to one another by position: the skin's joints are nodes 1 and 2, node 3
    // carries the mesh, and the textures name the images by index. Moving an entry means
    // correcting the numbers that point to it.
    gltf.members = {
        "\"scene\": 0",
        "\"scenes\": [{\"nodes\": [0]}]",
        "\"nodes\": [{\"name\": \"Armature\", \"children\": [1, 3]}, {\"name\": \"Bone\", \"children\": [2]}, "
        "{\"name\": \"Bone.001\", \"translation\": [0, 1, 0]}, {\"name\": \"Body\", \"mesh\": 0, \"skin\": 0}]",
        "\"skins\": [{\"joints\": [1, 2], \"inverseBindMatrices\": " + std::to_string(inverse) + ", \"skeleton\": 1}]",
        "\"images\": [{\"uri\": \"walker.png\"}, {\"uri\": \"walker_ao.png\"}]",
        "\"textures\": [{\"source\": 0}, {\"source\": 1}]",
        "\"materials\": [{\"name\": \"Skin\", \"pbrMetallicRoughness\": {\"baseColorTexture\": {\"index\": 0}, "
        "\"metallicRoughnessTexture\": {\"index\": 1, \"texCoord\": 1}}}]",
        "\"meshes\": [{\"name\": \"Body\", \"primitives\": [{\"attributes\": {\"POSITION\": " + std::to_string(position) +
            ", \"NORMAL\": " + std::to_string(normal) + ", \"TEXCOORD_0\": " + std::to_string(uv) +
            ", \"TEXCOORD_1\": " + std::to_string(aoUv) + ", \"JOINTS_0\": " + std::to_string(joint) +
            ", \"WEIGHTS_0\": " + std::to_string(weight) + "}, \"indices\": " + std::to_string(index) +
            ", \"material\": 0}]}]",
        "\"animations\": [" + walking + ", " + run + "]",
    };
    gltf.write(folder, "walker");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: model_generator ASSET_FOLDER BIOME_SOURCE\n";
        return 2;
    }
    const fs::path assets = argv[1];
    // Both folders are made before any writer runs, because opening an output file does not create
    // its folder.
    fs::create_directories(assets / "models");
    fs::create_directories(assets / "images");
    writeCube(assets / "models", "cube_new");
    writeCube(assets / "models", "cube");
    writeAnimals(assets);
    // The list of plants comes from the second argument, so the set of plant models changes with
    // that source.
    writePlants(assets, plantNames(readBiomes(argv[2])));
    writeBuildings(assets);
    writeWalker(assets / "models");
    writeCattail(assets / "models");
    writeEagle(assets);
    writePole(assets);
    image(assets / "images" / "default.png", 8, [](int, int) { return uint8_t(200); });
    image(assets / "images" / "white2.png", 2, [](int, int) { return uint8_t(255); });
    // Squares of 4 pixels in two greys: pixel (0, 0) gives 170 and (4, 0) gives 90.
    image(assets / "images" / "walker.png", 16, [](int x, int y) { return uint8_t(((x / 4 + y / 4) % 2) ? 90 : 170); });
    // Darkens evenly from 255 in the top row to 135 in the bottom one.
    image(assets / "images" / "walker_ao.png", 16, [](int, int y) { return uint8_t(255 - y * 8); });
    std::cout << "models and images written to " << assets << "\n";
    return 0;
}
