// The grass, marsh-grass and ice layers show a chunk only where the
// simulation's arrays say there is something to show.
#include "Display/Layers/Grass.h"
#include "Display/Layers/Ice.h"
#include "Display/Layers/LayerSupport.h"
#include "Graphics/Lighting.h"
#include "Simulation/Data/ClimateWorld.h"
#include "Support/GLTest.h"

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace LayerSupport;
using Display::Layers::Layer;

constexpr glm::ivec2 chunkSize{128};
// Used as an element's x, it means the layer is given no array at all, which differs from an array
// of zeros: without data every chunk shows.
constexpr int noData = -1;

// One element of the 16 x 16 grass array (4 units each) or of the 4 x 4 ice
// array (one display chunk each) set, everything else zero.
struct VisibilityCase {
    std::string name;
    std::string layer;
    glm::ivec2 element;
    // Grass takes all four bytes, the first for grass and the last for marsh grass; ice takes only
    // the first two.
    std::array<unsigned char, 4> value;
    glm::ivec2 chunk;
    bool shown;
    // The chunk's side in world units; 0 takes the layer's usual one.
    int extent = 0;
};

class GrassAndIce : public GLTest {
protected:
    // Runs one chunk through a layer's update and returns whether it was left visible. The flag is
    // read before clearChunks, which empties the map it is found in.
    bool shownAfterUpdate(Layer& layer, DiaryPool& pool, int extent, glm::ivec2 position) {
        layer.edgeVertices = 0;
        layer.setResolutions({resolution(0, extent / 4, extent, &pool)});
        layer.updateChunks({node(position, extent, 1.0f)}, {}, {});
        // The lookup uses 0 where the inserted node had 1, so that last value plays no part in
        // finding a chunk; a missing chunk would throw here.
        const bool shown = layer.chunks.at(node(position, extent, 0.0f))->visible;
        layer.clearChunks();
        return shown;
    }

    Diary diary;
    EmptyProvider provider;
    Util::PerformanceSettings settings;
};

// Grass reads up to and including the element at the chunk's far corner. A chunk at 8 with side 4
// ends at 12, so it reads elements 2 and 3 but not 4. At 60 the far corner falls on element 16,
// which is clamped to 15, so 14 is not read.
TEST_F(GrassAndIce, ChunksShowWhereTheArraysSay) {
    // Ice leaves out the element that starts at the chunk's far edge. A side of 256 from 0 reads
    // elements 0 and 1, not 2, and a side of 64 from 192 reads only element 1. Positions beyond
    // the array are clamped: 1024 / 128 is 8, read as 3.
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
        // Pools and arrays are made anew for each case, so no value carries over, and before the
        // layer, so they outlive it.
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
            // The flag, not the layer's name, is set to choose which byte is read.
            layer.marshGrass = c.layer == "marsh_grass";
            if (withData) {
                grass.at(c.element).values = c.value;
                layer.setGrassData(&grass);
            }
            // Grass cases use a chunk as large as one array element and ignore the case's extent.
            EXPECT_EQ(shownAfterUpdate(layer, grassPool, 4, c.chunk), c.shown) << c.name;
        }
    }
}

// The ice pass marks the display chunks that hold ice; read back as the
// display manager reads it and handed to the real ice layer, it decides
// which chunks are drawn. A 256 x 256 map of four chunks, too cold to melt
// and too dry to snow, so only the ice written moves the marks.
TEST_F(GrassAndIce, TheMarksOfTheIcePassDecideWhichIceChunksAreDrawn) {
    using Cells = ClimateWorldSupport::Array2D<std::array<float, 8>>;
    // Steps run on one world and one layer, so each starts from the ice and marks the last one
    // left.
    struct Step {
        std::string name;
        // Ice written into the map's cells before the passes; empty keeps it.
        std::function<float(glm::ivec2)> ice;
        int passes;
        std::set<std::string> drawn;
    };
    // The end is exclusive: 140 to 150 covers cells 140 to 149. The corners are captured by value
    // because the returned function is used after this call has ended.
    const auto patch = [](glm::ivec2 first, glm::ivec2 end) {
        return [=](glm::ivec2 p) {
            return glm::all(glm::greaterThanEqual(p, first)) && glm::all(glm::lessThan(p, end)) ? 3.0f : 0.0f;
        };
    };
    // Kept under a name because each write replaces the whole map, so the second step must write
    // this patch again to keep it.
    const auto eastPatch = patch({140, 0}, {150, 20});
    const std::vector<Step> steps{
        {"ice in the chunk at 128,0 only", eastPatch, 1, {"draw 128,0"}},
        {"the chunk at 0,128 gains ice: drawn after one pass",
         [&](glm::ivec2 p) { return std::max(eastPatch(p), patch({10, 200}, {13, 203})(p)); }, 1,
         {"draw 128,0", "draw 0,128"}},
        {"all the ice gone: its chunks stay while the last of it fades", [](glm::ivec2) { return 0.0f; }, 1,
         {"draw 128,0", "draw 0,128"}},
        {"and then are no longer drawn", {}, 30, {}},
        {"one cell of ice in the last chunk", patch({255, 255}, {256, 256}), 1, {"draw 128,128"}},
    };

    ClimateWorldSupport::ClimateWorld world({256, 256});
    world.config.sealevelMeanTemperatureCelsiusPoints = {-30.0f, -30.0f, -30.0f, -30.0f};
    world.config.annualTemperatureVariationCelsius = 0.0f;
    world.writeLand([](glm::ivec2) { return 0.0f; });
    // The temperature is worked out once before the loop; the steps run only the ice pass.
    world.run("temperature", 2);
    world.setRainfall(0.0f);

    DiaryPool pool(glm::ivec2(4), diary);
    Display::Layers::Ice layer("ice", chunkSize, &provider);
    layer.edgeVertices = 0;
    layer.setResolutions({resolution(0, 32, 128, &pool)});
    // All four chunks are offered at every step, so a chunk missing from the drawing was left out
    // by the marks.
    Display::Layers::ChunkSet visible;
    for (const glm::ivec2 position : {glm::ivec2(0, 0), glm::ivec2(128, 0), glm::ivec2(0, 128), glm::ivec2(128, 128)})
        visible.insert(node(position, 128, 1.0f));
    const Graphics::Lighting lighting;
    Display::Layers::Ice::Activation marks;
    for (const auto& step : steps) {
        // An empty function tests false, so the fading step leaves the map alone and only runs its
        // 30 passes.
        if (step.ice) {
            Cells cells(world.size, 1);
            for (int y = 0; y < world.size.y; ++y)
                for (int x = 0; x < world.size.x; ++x)
                    cells.at({x, y})[0] = step.ice({x, y});
            world.layer("ice").write(cells);
        }
        for (int i = 0; i < step.passes; ++i)
            world.run("ice");
        // Reads the marks back after the passes, so the layer sees this step's ice.
        marks = Display::Layers::Ice::Activation(world.layer("iceActivation").readRow(0));
        layer.setActivation(&marks);
        // Visibility is decided in the update, so it has to come after the new marks are set and
        // before the draw.
        layer.updateChunks(visible, {}, {});
        // Drops what earlier steps and the update recorded, leaving only the calls of this draw.
        diary.calls.clear();
        layer.draw(lighting);
        // A set, so neither the order of the draws nor a repeated one affects the comparison.
        std::set<std::string> drawn;
        for (const auto& call : diary.calls)
            if (call.rfind("draw ", 0) == 0)
                drawn.insert(call);
        EXPECT_EQ(drawn, step.drawn) << step.name;
    }
}

} // namespace
