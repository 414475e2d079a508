/*
 * Draws a developer page that inspects biome layer cells under the mouse and edits plant tuning
 * and biome definitions. While its simulation node is open, draw periodically requests layer rows;
 * the answers arrive through receiveData, which keeps a copy for later frames to read. Tuning
 * widgets write straight into shared settings. Definition edits also go into the manager's live
 * data, followed by a rebuild, while a separate saved copy lets them be undone.
 */
#include "Games/DebugPages/Biomes.h"

#include "Games/DebugPages/Interface.h"
#include "Graphics/Models/InstancedDrawing.h"
#include "Graphics/Terrain/Biomes/PlantTuning.h"
#include "Simulation/Biomes/Manager.h"
#include "Simulation/Data/LayerMessages.h"
#include "Simulation/Data/Layers/BiomeIds.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Objects/DebugTimings.h"
#include "Simulation/Objects/Manager.h"
#include "Simulation/Worlds/World.h"
#include "Util/Assert.h"
#include "Util/Exception.h"
#include "Util/Scale.h"

#include <imgui.h>

#include <cstring>

namespace Graphics::GUI::Interfaces::Debug {

namespace {

using Graphics::Terrain::Biomes::PlantTuning;

// One slider of the grass section. The member pointer lets a single loop serve the whole table: it
// is applied to the shared tuning object at draw time, so a new slider needs only a new row.
struct TuningDrag {
    const char* label;
    float PlantTuning::*value;
    float step;
    float minimum;
    float maximum;
};

// In the order drawn. "Normal Rounding" is there twice: ImGui gives both one
// identifier, so they move together.
const TuningDrag grassDrags[] = {
    {"Normal Rounding", &PlantTuning::normalRounding, 0.01f, 0.0f, 10.0f},
    {"Ambient Base", &PlantTuning::ambientBase, 0.01f, 0.0f, 1.0f},
    {"Ambient Egde Distance", &PlantTuning::ambientEdgeDistance, 0.01f, 0.0f, 1.0f},
    {"Normal Rounding", &PlantTuning::normalRounding, 0.01f, 0.0f, 10.0f},
    {"Grass Lighting Adjustment", &PlantTuning::lightingAdjust, 0.01f, 0.0f, 10.0f},
    {"Grass Exists Divisor", &PlantTuning::existsNoiseDivisor, 0.1f, 0.0f, 128.0f},
    {"View space thickening", &PlantTuning::viewSpaceThickening, 0.001f, 0.0f, 1.0f},
    {"Colour Variation", &PlantTuning::colourVariation, 0.001f, 0.0f, 4.0f},
};

// Carries no minimum or step, because drawDefinition gives every row a minimum of 0 and the step
// definitionStep.
struct DefinitionDrag {
    const char* label;
    float Simulation::Biomes::BiomeDefinition::*value;
    float maximum;
};

const DefinitionDrag definitionDrags[] = {
    {"Normal Tree Coverage", &Simulation::Biomes::BiomeDefinition::normalTreeCoverage, 1.0f},
    {"Winter Tree Coverage", &Simulation::Biomes::BiomeDefinition::winterTreeCoverage, 1.0f},
    {"Tree / underlay noise divisor", &Simulation::Biomes::BiomeDefinition::treeUnderlayNoiseDivisor, 8.0f},
    {"Tree lit / unlit noise divisor", &Simulation::Biomes::BiomeDefinition::treeLitNoiseDivisor, 8.0f},
};

struct LightingDrag {
    const char* label;
    float Simulation::Biomes::LightingInfo::*value;
};

const LightingDrag lightingDrags[] = {
    {"Tree Lit Percent", &Simulation::Biomes::LightingInfo::treeLitPercent},
    {"Tree Diffuse amount for Lit", &Simulation::Biomes::LightingInfo::diffuseForLit},
    {"Underlay Lit Percent", &Simulation::Biomes::LightingInfo::underlayLitPercent},
};

constexpr float definitionStep = 0.01f;

// Arrays without cells have nothing to clamp a position into.
bool holdsCells(const Simulation::Data::Array2DGeneric& array) { return array.hasData && array.elementCount() > 0; }
// A resolution of zero is refused because drawReceivedData divides the mouse position by it.
bool received(const Simulation::Data::Array2DGeneric& array) { return array.resolution != 0 && holdsCells(array); }

// A shown value whose edits are not kept.
void showInt(const char* label, int value) { ImGui::DragInt(label, &value, 1.0f, 0, 0, "%d"); }
// The vector is taken by value, so the widget writes into a copy; passing &value.x relies on x and
// y lying next to each other.
void showInt2(const char* label, glm::ivec2 value) { ImGui::DragInt2(label, &value.x, 1.0f, 0, 0, "%d"); }

// The four bytes of a channel word, most significant first.
void showBytes(unsigned int word) {
    // EndTable may be called only when BeginTable returned true, hence the early return.
    if (!ImGui::BeginTable("table1", 4, ImGuiTableFlags_SizingFixedSame, ImVec2(300, 20)))
        return;
    ImGui::TableSetupColumn(nullptr, 0, 75.0f);
    ImGui::TableNextRow();
    for (int k = 0; k < 4; ++k) {
        // The shift runs 24, 16, 8, 0, so the word 0x01020304 shows 1, 2, 3, 4 under the labels 1
        // to 4.
        ImGui::TableNextColumn();
        showInt(std::to_string(k + 1).c_str(), int((word >> (24 - 8 * k)) & 255u));
    }
    ImGui::EndTable();
}

bool drawLighting(Simulation::Biomes::BiomeDefinition& biome) {
    bool changed = false;
    for (int hour = 0; hour < Simulation::Biomes::BiomeDefinition::hourCount; ++hour) {
        // An open node must be matched by a TreePop and a closed one must not, so the closed case
        // leaves before reaching it. The node also opens an identifier scope, which keeps the
        // equal slider labels of different hours and directions apart.
        if (!ImGui::TreeNode(std::to_string(hour).c_str()))
            continue;
        auto& directions = biome.lightingHours[hour].lightingDirections;
        for (int direction = 0; direction < Simulation::Biomes::LightingHour::directionCount; ++direction) {
            if (!ImGui::TreeNode(("Direction " + std::to_string(direction)).c_str()))
                continue;
            for (const LightingDrag& drag : lightingDrags)
                changed |= ImGui::DragFloat(drag.label, &(directions[direction].*drag.value), definitionStep, 0.0f, 1.0f,
                                            "%.3f");
            ImGui::TreePop();
        }
        ImGui::TreePop();
    }
    return changed;
}

// Returns whether any field moved in this frame, so that the caller can rebuild once for all
// biomes. The results are gathered with |=, which still evaluates its right side after a change; a
// short-circuiting || would stop drawing the remaining sliders.
bool drawDefinition(Simulation::Biomes::BiomeDefinition& biome) {
    bool changed = false;
    for (const DefinitionDrag& drag : definitionDrags)
        changed |= ImGui::DragFloat(drag.label, &(biome.*drag.value), definitionStep, 0.0f, drag.maximum, "%.3f");
    if (ImGui::TreeNode("Lighting")) {
        changed |= drawLighting(biome);
        ImGui::TreePop();
    }
    return changed;
}

} // namespace

// The definitions pointer refers to the manager's own object, so edits made through it are live at
// once. The saved copy is taken here, before the page can edit anything, and is what resetChanges
// returns to.
Biomes::Biomes(Debug::Interface& debugInterface, Simulation::Worlds::World& world)
    : SubInterface("biomes", debugInterface), world(world), biomesManager(Simulation::Biomes::Manager::instance()),
      definitions(&biomesManager.definitions), savedDefinitions(biomesManager.definitions) {}

const std::vector<std::string>& Biomes::channelNames() {
    // Built once, on the first call. Resizing to four words for each of the four rows pads the
    // list with "unused" up to 16 entries, which keeps channel / 4 in drawChannels within
    // additionalRows.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list(Simulation::Data::Layers::BiomeIds::kindNames.begin(),
                                      Simulation::Data::Layers::BiomeIds::kindNames.end());
        list.resize(std::size_t(additionalRowCount) * 4, "unused");
        return list;
    }();
    return names;
}

// Each row is asked for separately and answered separately, so the page can hold some rows and
// still lack others; the drawing code checks each row before reading it.
void Biomes::requestLayers() {
    for (int row = 0; row < additionalRowCount; ++row)
        debugInterface.requestData({"additional", 0, {0, 0}}, row);
    for (int row = 0; row < biomeRowCount; ++row)
        debugInterface.requestData({"biome", 0, {0, 0}}, row);
}

void Biomes::receiveData(const Simulation::Data::FetchResponse& response) {
    // Every page hears every answer, so the array is copied, never taken.
    if (!response.array)
        return;
    // The row number indexes fixed arrays, so it is checked against the count of the layer it
    // belongs to. Answers for other layers or rows fall through and are ignored.
    const int row = response.row;
    if (response.key.name == "additional" && row >= 0 && row < additionalRowCount)
        additionalRows[row] = Simulation::Data::Array2D<AdditionalRow>(response.array->clone());
    else if (response.key.name == "biome" && row >= 0 && row < biomeRowCount)
        biomeRows[row] = Simulation::Data::Layers::Biomes::BiomeFormat::convertRow(*response.array);
}

void Biomes::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    drawSimulationDebugging();
    drawGeneralDisplay();
    drawGrassRendering();
    drawBiomeConfiguration();
}

void Biomes::drawSimulationDebugging() {
    if (!ImGui::TreeNode("Simulation Debugging"))
        return;
    // The counter starts at 0, so the first drawn frame with the node open sends requests at once,
    // and then every fifteenth does. While the node is closed the counter stands still and nothing
    // is requested.
    if (frameCount == 0)
        requestLayers();
    // Only its remainder matters; wrapping keeps it from overflowing.
    frameCount = (frameCount + 1) % requestPeriod;
    ImGui::DragFloat3("Biome Position", &mousePosition.x, 1.0f, 0.0f, 0.0f, "%.3f");
    ImGui::Text("Press Z to toggle locking");
    drawTreesChunk();
    drawReceivedData();
    ImGui::TreePop();
}

// The objects chunk under the mouse, whose trees' way from generation to the
// screen "Debug" prints.
void Biomes::drawTreesChunk() {
    const glm::ivec2 point{int(mousePosition.x), int(mousePosition.z)};
    // Without an objects service the chunk size falls back to 128 by 128, so a position can still
    // be shown.
    const glm::ivec2 chunkSize = world.objects ? world.objects->getObjectChunkSize() : glm::ivec2(128);
    glm::ivec2 chunk = Util::Scale::alignDown(point, chunkSize);
    ImGui::DragInt2("Trees Chunk Position", &chunk.x, 1.0f, 0, 0, "%d");
    // Aligns the mouse point again instead of using the field above, whose edits last only for the
    // frame. The leading :: is needed because Display alone would be looked up in this namespace
    // first.
    if (ImGui::Button("Debug"))
        ::Display::Objects::debugTimings().print(Util::Scale::alignDown(point, chunkSize));
}

void Biomes::drawReceivedData() {
    const auto& first = additionalRows[0];
    // The first "additional" row decides for the whole section: its resolution turns the world
    // position into a cell and its size sets the bounds.
    if (!received(first)) {
        ImGui::Text("No data received yet");
        return;
    }
    const glm::ivec2 position = Util::Scale::divide({int(mousePosition.x), int(mousePosition.z)}, first.resolution);
    showInt2("Data Position", position);
    // Reads clamp, so without this check a mouse outside the data would show a border cell as if
    // it lay under the cursor.
    if (position.x < 0 || position.y < 0 || position.x >= first.size.x || position.y >= first.size.y)
        return;
    drawBiomeRows(position);
    ImGui::Separator();
    drawChannels(position);
}

// Reads clamp into each row, so a row smaller than the first shows its border cells.
void Biomes::drawBiomeRows(glm::ivec2 position) {
    for (int b = 0; b < biomeRowCount; ++b) {
        auto& row = biomeRows[b];
        if (!holdsCells(row))
            continue;
        // Both rows use the same widget labels; the pushed index keeps ImGui from treating them as
        // the same widgets.
        ImGui::PushID(b);
        ImGui::Text("Biome %d", b);
        BiomePoint& cell = row.at(position);
        // Both biome rows hold their values at the same channels.
        namespace Layout = Simulation::Data::Layers::Layout;
        // The code below reads both rows through the biome1 channels. If the layout ever moves one
        // of them, this stops the build instead of letting the second row show the wrong values.
        static_assert(Layout::Biome::biome1Id.channel == Layout::Biome::biome2Id.channel &&
                      Layout::Biome::biome1Coverage.channel == Layout::Biome::biome2Coverage.channel &&
                      Layout::Biome::biome1TreeColour.channel == Layout::Biome::biome2TreeColour.channel &&
                      Layout::Biome::biome1UnderlayColour.channel == Layout::Biome::biome2UnderlayColour.channel);
        // The cell keeps the id as a float among its other values, so it has to be converted
        // before a name can be looked up.
        const int id = Simulation::Data::Layers::BiomeIds::fromStored(cell.values[Layout::Biome::biome1Id.channel]);
        showInt("ID", id);
        ImGui::SameLine();
        ImGui::Text("%s", std::string(Simulation::Data::Layers::BiomeIds::nameOf(id)).c_str());
        ImGui::DragFloat("Coverage", &cell.values[Layout::Biome::biome1Coverage.channel], 1.0f, 0.0f, 0.0f, "%.3f");
        ImGui::DragFloat("Trees Colour", &cell.values[Layout::Biome::biome1TreeColour.channel], 1.0f, 0.0f, 0.0f,
                         "%.3f");
        ImGui::DragFloat("UnderlayColour", &cell.values[Layout::Biome::biome1UnderlayColour.channel], 1.0f, 0.0f,
                         0.0f, "%.3f");
        ImGui::PopID();
    }
}

void Biomes::drawChannels(glm::ivec2 position) {
    if (received(additionalRows[2])) {
        AdditionalRow& cell = additionalRows[2].at(position);
        float groundwater;
        // The word holds the bits of a float. Copying the bytes keeps them intact, where a numeric
        // conversion would give a different value. An edit is copied back the same way, into this
        // page's copy of the row, and lasts until the next answer replaces it.
        std::memcpy(&groundwater, &cell.values[1], sizeof(float));
        if (ImGui::DragFloat("Groundwater", &groundwater, 1.0f, 0.0f, 0.0f, "%.3f"))
            std::memcpy(&cell.values[1], &groundwater, sizeof(float));
    }
    const auto& names = channelNames();
    for (int channel = 0; channel < int(names.size()); ++channel) {
        // Four channels share a row: channel 6, for instance, is word 2 of row 1. Rows that have
        // not arrived are skipped, name included.
        const auto& row = additionalRows[channel / 4];
        if (!received(row))
            continue;
        ImGui::Text("%s", names[channel].c_str());
        showBytes(row.at(position).values[channel % 4]);
    }
}

void Biomes::drawGeneralDisplay() {
    if (!ImGui::TreeNode("General Display"))
        return;
    auto& instanced = Graphics::Models::instancedDrawingSettings();
    ImGui::Checkbox("Ambient Occlusion", &instanced.ambientOcclusionEnabled);
    ImGui::DragFloat("Ambient Occlusion Amount", &instanced.ambientOcclusionAmount, 0.01f, 0.0f, 2.0f, "%.3f");
    ImGui::Checkbox("Billboards use custom vertices", &Graphics::Terrain::Biomes::plantTuning().useCustomVertices);
    ImGui::TreePop();
}

void Biomes::drawGrassRendering() {
    if (!ImGui::TreeNode("Grass Rendering"))
        return;
    auto& tuning = Graphics::Terrain::Biomes::plantTuning();
    for (const TuningDrag& drag : grassDrags)
        ImGui::DragFloat(drag.label, &(tuning.*drag.value), drag.step, drag.minimum, drag.maximum, "%.3f");
    // The grass program's one switch of its own, its colour stepping.
    ImGui::Checkbox("Wind Progressing", &tuning.stepping);
    ImGui::TreePop();
}

void Biomes::drawBiomeConfiguration() {
    if (!ImGui::TreeNode("Biome Display Configuration"))
        return;
    if (ImGui::Button("Save Biomes"))
        saveBiomes();
    if (unsavedChanges) {
        ImGui::SameLine();
        if (ImGui::Button("Reset Changes"))
            resetChanges();
        ImGui::SameLine();
        ImGui::TextColored(ImVec4(1.0f, 0.5f, 0.5f, 1.0f), "Unsaved changes");
    }
    // Gathered over all the biomes, so the rebuild comes after the loop, once the last definition
    // has been drawn.
    bool changed = false;
    for (auto& biome : definitions->biomes) {
        if (!ImGui::TreeNode(biome.name.c_str()))
            continue;
        changed |= drawDefinition(biome);
        ImGui::TreePop();
    }
    // However many fields moved, one rebuild.
    if (changed) {
        unsavedChanges = true;
        biomesManager.rebuild();
    }
    ImGui::TreePop();
}

void Biomes::saveBiomes() {
    // A file that cannot be written is reported and leaves the edits unsaved,
    // rather than tearing down the developer window's frame.
    try {
        // Saving comes first: the flag and the saved copy change only after it succeeds, so a
        // failed save leaves Reset Changes returning to the previous state.
        biomesManager.saveBiomes();
    } catch (const FileNotLoadable& error) {
        DH_ASSERT(false, error.what());
        return;
    }
    unsavedChanges = false;
    savedDefinitions = biomesManager.definitions;
}

void Biomes::resetChanges() {
    // Assigns into the manager's existing object rather than replacing it, so the definitions
    // pointer stays valid. The rebuild must follow the assignment, or the buffers would still be
    // made from the discarded edits.
    biomesManager.definitions = savedDefinitions;
    unsavedChanges = false;
    biomesManager.rebuild();
}

} // namespace Graphics::GUI::Interfaces::Debug
