// The grass, marsh-grass and ice layers show a chunk only where the
// simulation's arrays say there is something to show.
#include "Display/Layers/Grass.h"
#include "Display/Layers/Ice.h"
#include "Display/Layers/LayerSupport.h"
#include "Support/GLTest.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace LayerSupport;
using Display::Layers::Layer;

constexpr glm::ivec2 chunkSize{128};
constexpr int noData = -1;

// One element of the 16 x 16 grass array (4 units each) or of the 4 x 4 ice
// array (one display chunk each) set, everything else zero.
struct VisibilityCase {
    std::string name;
    std::string layer;
    glm::ivec2 element;
    std::array<unsigned char, 4> value;
    glm::ivec2 chunk;
    bool shown;
    // The chunk's side in world units; 0 takes the layer's usual one.
    int extent = 0;
};

class GrassAndIce : public GLTest {
protected:
    bool shownAfterUpdate(Layer& layer, DiaryPool& pool, int extent, glm::ivec2 position) {
        layer.edgeVertices = 0;
        layer.setResolutions({resolution(0, extent / 4, extent, &pool)});
        layer.updateChunks({node(position, extent, 1.0f)}, {}, {});
        const bool shown = layer.chunks.at(node(position, extent, 0.0f))->visible;
        layer.clearChunks();
        return shown;
    }

    Diary diary;
    EmptyProvider provider;
    Util::PerformanceSettings settings;
};

TEST_F(GrassAndIce, ChunksShowWhereTheArraysSay) {
    const std::vector<VisibilityCase> cases{
        {"grass 12 shows", "grass", {2, 2}, {12, 0, 0, 0}, {8, 8}, true},
        {"grass 11 hides", "grass", {2, 2}, {11, 0, 0, 0}, {8, 8}, false},
        {"grass reads every touched cell", "grass", {3, 3}, {12, 0, 0, 0}, {8, 8}, true},
        {"grass elsewhere hides", "grass", {4, 2}, {255, 0, 0, 0}, {8, 8}, false},
        {"grass ignores the marsh byte", "grass", {2, 2}, {0, 0, 0, 200}, {8, 8}, false},
        {"marsh grass follows byte four", "marsh_grass", {2, 2}, {0, 0, 0, 12}, {8, 8}, true},
        {"marsh grass ignores the grass byte", "marsh_grass", {2, 2}, {200, 0, 0, 0}, {8, 8}, false},
        {"an edge chunk reads the border element", "grass", {15, 15}, {12, 0, 0, 0}, {60, 60}, true},
        {"an edge chunk reads only the border", "grass", {14, 14}, {12, 0, 0, 0}, {60, 60}, false},
        {"no grass data shows all", "grass", {noData, 0}, {}, {8, 8}, true},
        {"ice 255 shows", "ice", {2, 1}, {255, 0}, {256, 128}, true},
        {"ice 254 hides", "ice", {2, 1}, {254, 0}, {256, 128}, false},
        {"ice reads only the first byte", "ice", {2, 1}, {0, 255}, {256, 128}, false},
        {"ice past the edge reads the clamped element", "ice", {3, 0}, {255, 0}, {1024, 0}, true},
        {"no ice data shows all", "ice", {noData, 0}, {}, {0, 0}, true},
        {"a chunk over four by four elements shows for ice under its far corner", "ice", {3, 3}, {255, 0}, {0, 0},
         true, 512},
        {"a chunk over four by four elements shows for ice inside it", "ice", {2, 1}, {255, 0}, {0, 0}, true, 512},
        {"a chunk over two by two elements hides with ice only beyond it", "ice", {2, 0}, {255, 0}, {0, 0}, false,
         256},
        {"a chunk inside one element reads that element", "ice", {1, 1}, {255, 0}, {192, 192}, true, 64},
        {"a chunk inside one element hides with ice only beside it", "ice", {2, 1}, {255, 0}, {192, 192}, false, 64},
    };
    for (const auto& c : cases) {
        DiaryPool grassPool(glm::ivec2(4), diary);
        DiaryPool icePool(glm::ivec2(4), diary);
        Display::Layers::Grass::GrassData grass({16, 16}, 4);
        Display::Layers::Ice::Activation ice({4, 4}, 1);
        const bool withData = c.element.x != noData;
        if (c.layer == "ice") {
            Display::Layers::Ice layer("ice", chunkSize, &provider);
            if (withData) {
                ice.at(c.element).values = {c.value[0], c.value[1]};
                layer.setActivation(&ice);
            }
            EXPECT_EQ(shownAfterUpdate(layer, icePool, c.extent ? c.extent : 128, c.chunk), c.shown) << c.name;
        } else {
            Display::Layers::Grass layer(c.layer, chunkSize, &provider, settings);
            layer.marshGrass = c.layer == "marsh_grass";
            if (withData) {
                grass.at(c.element).values = c.value;
                layer.setGrassData(&grass);
            }
            EXPECT_EQ(shownAfterUpdate(layer, grassPool, 4, c.chunk), c.shown) << c.name;
        }
    }
}

} // namespace
