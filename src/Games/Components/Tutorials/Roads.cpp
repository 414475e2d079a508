/*
 * Builds the eight-step roads tutorial, which goes from placing a road to painting dirt. Steps 0,
 * 3, 6 and 7 wait for Next, while the others follow signals matched to them by their position in
 * the list.
 */
#include "Games/Components/Tutorials/Roads.h"

#include "Simulation/Objects/Components/Building.h"

namespace Games::Components::Tutorials {

using Simulation::Objects::Components::Building;

Roads::Roads(const SettlementEvents& settlement, const SidebarEvents& sidebar, const EditEvents& edits) {
    using Anchors = std::vector<std::string>;
    steps = {
        makeStep("tutorial_roads_intro", std::nullopt, true),
        makeStep("tutorial_roads_start_road", std::nullopt, false, false, Anchors{"BUILD", "BUILD_ROAD"}),
        makeStep("tutorial_roads_finish_road"),
        makeStep("tutorial_roads_post_road", std::nullopt, true),
        makeStep("tutorial_roads_select_dirt", std::nullopt, false, false, Anchors{"EDIT", "EDIT_MATERIAL", "EDIT_DIRT"}),
        makeStep("tutorial_roads_place_dirt", std::nullopt, false, true),
        makeStep("tutorial_roads_place_dirt_2", std::nullopt, true),
        makeStep("tutorial_roads_outro", std::nullopt, true),
    };
    // Starts at 1 because the introduction takes position 0; placing the road is step 2.
    watchPlacing(settlement, Building::ROAD, 1);
    sidebar.editSelected.connect(*this, [this](const Simulation::Worlds::WorldEdit& edit) {
        // Other materials are ignored, so step 4 waits until dirt is picked. Painting is then
        // timed for step 5.
        if (edit.is(Simulation::Worlds::EditObject::Dirt))
            advanceAt(4);
    });
    // Three seconds of the brush held down, however many frames they take.
    edits.terrainAdded.connect(*this, [this](const bool&) { heldAt(5, 3.0f); });
}

} // namespace Games::Components::Tutorials
