/*
 * Builds one layer of each kind in a table through the shared Layer base and compares what its
 * constructor set up with the expected values: name, texture format of each row, number of
 * buffers, whether the front GPU data has a framebuffer, and number of channel names. The table
 * holds factories, so a layer comes into being only when the loop reaches its entry and is gone
 * before the next one is made. A separate test pins the border colours of the lava layer. GLTest
 * is the base fixture because making a layer creates GL textures.
 */
#include "Simulation/Data/Layers/Animals.h"
#include "Simulation/Data/Layers/Biodiversity.h"
#include "Simulation/Data/Layers/Biomes/Additional.h"
#include "Simulation/Data/Layers/Biomes/Biome.h"
#include "Simulation/Data/Layers/Biomes/Shrubs.h"
#include "Simulation/Data/Layers/Biomes/Trees.h"
#include "Simulation/Data/Layers/Coastline.h"
#include "Simulation/Data/Layers/DebugOutput.h"
#include "Simulation/Data/Layers/Flood.h"
#include "Simulation/Data/Layers/Generic.h"
#include "Simulation/Data/Layers/Ice.h"
#include "Simulation/Data/Layers/IceActivation.h"
#include "Simulation/Data/Layers/LandHeight.h"
#include "Simulation/Data/Layers/Lighting.h"
#include "Simulation/Data/Layers/Lava.h"
#include "Simulation/Data/Layers/Plants.h"
#include "Simulation/Data/Layers/Rainfall.h"
#include "Simulation/Data/Layers/RiverLength.h"
#include "Simulation/Data/Layers/Sentinals.h"
#include "Simulation/Data/Layers/Shadows.h"
#include "Simulation/Data/Layers/Temperature.h"
#include "Simulation/Data/Layers/WaterOffset.h"
#include "Support/GLTest.h"

#include <epoxy/gl.h>

#include <functional>

using namespace Simulation::Data::Layers;

namespace {

// What one layer kind is expected to look like. `channels` is the number of names the layer gives,
// which need not be the sum over its formats: temperature has 2 + 4 = 6 of both, but ice has rows
// of 4, 2 and 2 channels and only four names, and rainfall has ten channels and twelve names.
struct Kind {
    std::function<std::unique_ptr<Layer>()> make;
    const char* name;
    std::vector<GLint> formats;
    std::size_t buffers;
    bool framebuffer;
    std::size_t channels;
};

// Fits a layer type whose constructor takes just size, offset and resolution. Generic also needs a
// row count and a name, so its entry in the table spells out its own lambda.
template <typename T>
std::function<std::unique_ptr<Layer>()> maker() {
    return [] { return std::make_unique<T>(glm::ivec2(16, 8), glm::ivec2(0, 0), 1); };
}

class LayerKindsTest : public GLTest {};

TEST_F(LayerKindsTest, EachKindHasItsNameRowsBuffersAndChannels) {
    const Kind kinds[] = {
        {maker<DebugOutput>(), "debugOutput", {GL_RGBA32F, GL_RGBA32F}, 1, true, 8},
        {maker<WaterOffset>(), "waterOffset", {GL_RGBA32F}, 2, true, 4},
        {maker<RiverLength>(), "riverLength", {GL_RGBA32F}, 2, true, 4},
        {maker<Coastline>(), "coastline", {GL_RGBA32F}, 2, true, 4},
        {maker<LandHeight>(), "landHeight", {GL_RGBA32F}, 2, true, 4},
        {maker<Biodiversity>(), "biodiversity", {GL_RGBA32F, GL_RGBA32F, GL_RGBA32F, GL_RGBA32F}, 2, true, 16},
        {maker<Animals>(), "animals", {GL_RGBA32UI}, 2, true, 4},
        {maker<Biomes::Additional>(), "additional", {GL_RGBA32UI, GL_RGBA32UI, GL_RGBA32UI, GL_RGBA32UI}, 2, true, 16},
        {maker<Lava>(), "lava", {GL_RGBA32F, GL_RGBA32F, GL_RGBA32F, GL_RGBA32F}, 2, true, 16},
        {maker<Biomes::Biome>(), "biome", {GL_RGBA8, GL_RGBA8, GL_RGBA8}, 2, true, 12},
        {maker<Plants>(), "plants", {GL_RGBA32F, GL_R32F}, 1, false, 8},
        {maker<Biomes::Trees>(), "trees", {GL_RGBA32F, GL_RGBA32F}, 1, false, 8},
        {maker<Biomes::Shrubs>(), "shrubs", {GL_RGBA32F, GL_RGBA32F}, 1, false, 8},
        {maker<Rainfall>(), "rainfall", {GL_RGBA16, GL_RGBA16, GL_RG16}, 2, true, 12},
        {maker<Ice>(), "ice", {GL_RGBA32F, GL_RG32F, GL_RG8}, 2, false, 4},
        {maker<IceActivation>(), "iceActivation", {GL_RG8}, 1, false, 2},
        {maker<Temperature>(), "temperature", {GL_RG8, GL_RGBA16}, 2, false, 6},
        {maker<Flood>(), "flood", {GL_RGBA16}, 2, true, 4},
        {maker<Sentinals>(), "sentinals", {GL_R32UI}, 2, true, 1},
        {maker<Shadows>(), "shadows", {GL_RG16, GL_RG16}, 1, false, 4},
        {maker<Lighting>(), "lighting", {GL_R8}, 1, true, 4},
        {[] { return std::make_unique<Generic>(3, "measures", glm::ivec2(16, 8), glm::ivec2(0, 0), 1); },
         "measures", {GL_RGBA32F, GL_RGBA32F, GL_RGBA32F}, 2, true, 4},
    };
    for (const Kind& kind : kinds) {
        const auto layer = kind.make();
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(layer->name, kind.name);
        // Has to stop the test on a mismatch, since the loop below indexes the layer's components
        // by the expected number of rows and would run past the end of a shorter list.
        ASSERT_EQ(layer->components.size(), kind.formats.size());
        for (std::size_t row = 0; row < kind.formats.size(); ++row)
            EXPECT_EQ(layer->components[row].internalFormat, kind.formats[row]) << "row " << row;
        EXPECT_EQ(layer->buffers.size(), kind.buffers);
        // Ice and temperature ask for a framebuffer, but their rows mix data types.
        EXPECT_EQ(bool(layer->getGPUData()->framebuffer), kind.framebuffer);
        // Called through the base class, so it checks the override that each kind supplies.
        EXPECT_EQ(layer->channelNames().size(), kind.channels);
    }
}

TEST_F(LayerKindsTest, LavaRowZeroBordersBelowTheTerrain) {
    // Only the first channel of row 0 has a border value other than zero. Row 1 is checked as
    // well, so a border applied to the whole layer instead of the one row would fail.
    Lava lava({8, 8}, {0, 0}, 1);
    EXPECT_EQ(lava.components[0].borderColour, glm::vec4(-8.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(lava.components[1].borderColour, glm::vec4(0.0f));
}

} // namespace
