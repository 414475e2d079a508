/*
 * Draws ImGui controls for a layer's first mesh pool, choosing the numerical or the density form
 * by the pool's runtime type. The controls work on local copies of the pool's values, and a setter
 * is called only when ImGui reports a change, so a frame without input writes nothing to the pool.
 * Both forms share one store chooser, which lists the stores the world has at that moment.
 */
#include "Games/DebugPages/LayerDataEditor.h"

#include "Display/Layers/Layer.h"
#include "Graphics/GUI/ImGui/Helpers.h"
#include "Graphics/Terrain/DensityMeshPool.h"
#include "Graphics/Terrain/NumericalMeshPool.h"
#include "Simulation/Worlds/World.h"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Graphics::GUI::Interfaces::Debug {

namespace {

const std::vector<std::string> dataTypes{"FLOAT", "UNSIGNED_INT"};
const std::vector<std::string> textureTypes{"TEXTURE_RECTANGLE", "TEXTURE_2D"};

// The world's store names with the one shown preselected (the first when it
// is not among them); true when another was chosen.
bool chooseStore(Simulation::Worlds::World& world, std::string& name) {
    std::vector<std::string> stores;
    for (const auto& [storeName, store] : world.getStores())
        stores.push_back(storeName);
    const auto found = std::find(stores.begin(), stores.end(), name);
    int index = found == stores.end() ? 0 : int(found - stores.begin());
    // With no stores both index and the size are 0, so the range test keeps stores[0] from being
    // read.
    if (!ImGui::Combo("Layer Name", &index, stores) || index >= int(stores.size()))
        return false;
    name = stores[index];
    return true;
}

void editNumerical(Graphics::Terrain::NumericalMeshPool& pool, Simulation::Worlds::World& world) {
    std::string name = pool.layerName;
    if (chooseStore(world, name))
        pool.setLayerName(name);
    int attribute = pool.attribute;
    // The buttons step by 1, or by 100 while Ctrl is held.
    if (ImGui::InputInt("Attribute", &attribute, 1, 100))
        pool.setAttribute(attribute);
    int row = pool.row;
    if (ImGui::InputInt("Row", &row))
        pool.setRow(row);
}

void editDensity(Graphics::Terrain::DensityMeshPool& pool, Simulation::Worlds::World& world) {
    Graphics::Terrain::DensitySettings edited = pool.settings;
    if (chooseStore(world, edited.layerName)) {
        // edited was copied before the store changed, so setting the rest again carries the row,
        // attribute and maximum on show over to the new store.
        pool.setLayerName(edited.layerName);
        pool.setIndex(edited.index);
        pool.setAttributePosition(edited.attributePosition);
        pool.setMaxValue(edited.maxValue);
    }
    if (ImGui::InputInt("Row", &edited.index))
        pool.setIndex(edited.index);
    if (ImGui::InputInt("Attribute", &edited.attributePosition))
        pool.setAttributePosition(edited.attributePosition);
    if (ImGui::InputFloat("Max", &edited.maxValue, 1.0f, 10.0f, "%.2f"))
        pool.setMaxValue(edited.maxValue);
    if (ImGui::Combo("Data Type", &edited.dataType, dataTypes))
        pool.setDataType(edited.dataType);
    if (ImGui::Combo("Texture Type", &edited.textureType, textureTypes))
        pool.setTextureType(edited.textureType);
}

} // namespace

void drawLayerDataEditor(::Display::Layers::Layer& layer, Simulation::Worlds::World& world) {
    const auto pools = layer.getMeshPools();
    // front() on an empty list is undefined, so a layer without pools leaves here.
    if (pools.empty())
        return;
    if (auto* numerical = dynamic_cast<Graphics::Terrain::NumericalMeshPool*>(pools.front()))
        editNumerical(*numerical, world);
    else if (auto* density = dynamic_cast<Graphics::Terrain::DensityMeshPool*>(pools.front()))
        editDensity(*density, world);
}

} // namespace Graphics::GUI::Interfaces::Debug
