#include "Games/DebugPages/World.h"

#include "Graphics/GUI/ImGui/Helpers.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Worlds/Generators/Generator.h"
#include "Simulation/Worlds/World.h"
#include "Util/Assert.h"

#include <imgui.h>

namespace Graphics::GUI::Interfaces::Debug {

namespace {

// Shared by every world page, like the other pages' selections.
int selectedStore = 0;
std::uint32_t sentinelValue = 0;

} // namespace

World::World(Debug::Interface& debugInterface, Simulation::Worlds::World& world)
    : SubInterface("world", debugInterface), world(world) {}

std::uint32_t World::lastSentinelValue() { return sentinelValue; }

void World::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    if (ImGui::Button("Step World"))
        stepWorld();
    drawStores();
    if (ImGui::Button("Test Sentinals"))
        readSentinel();
    // The texture holds unsigned words; shown as the signed value they were always printed as.
    ImGui::Text("Ice Sentinal Value: %d", int(sentinelValue));
}

void World::stepWorld() {
    // A paused world takes no steps, so the pause is lifted for this one update.
    const bool paused = world.isPaused();
    world.setPaused(false);
    world.update();
    world.setPaused(paused);
}

void World::drawStores() {
    if (!ImGui::TreeNode("Stores"))
        return;
    const auto& names = Simulation::Worlds::Generators::Generator::storeFactoryNames();
    ImGui::Combo("Store", &selectedStore, names);
    if (ImGui::Button("Add") && selectedStore >= 0 && selectedStore < int(names.size()))
        world.addStore(names[selectedStore]);
    if (ImGui::Button("Remove all optional Stores"))
        world.clearOptionalStores();
    ImGui::TreePop();
}

void World::readSentinel() {
    const auto layer = world.getLayer("sentinals", 0, {0, 0});
    if (!layer) {
        DH_ASSERT(false, "The world has no sentinals layer");
        return;
    }
    const Simulation::Data::Array2D<std::uint32_t> values(layer->readRow(0));
    if (values.elementCount() > 0)
        sentinelValue = values.at({0, 0});
}

} // namespace Graphics::GUI::Interfaces::Debug
