/*
 * Shows the components of one entity as ImGui tree nodes and writes edits straight into the
 * registry's own data. The entry function wraps registry, entity and display in a small helper,
 * checks that the entity still exists, and then lets each section look up its component and skip
 * itself when there is none. The sections keep nothing between frames; the steering components
 * share one section, and direction vectors can be sent to the display as a debug ray.
 */
#include "Games/DebugPages/ObjectInspector.h"

#include "Display/Objects/Manager.h"
#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/BehaviourState.h"
#include "Simulation/Objects/Components/Currency.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Road.h"
#include "Simulation/Objects/Components/State.h"
#include "Simulation/Objects/Components/Velocity.h"
#include "Simulation/Objects/Systems/Avoids.h"
#include "Simulation/Objects/Systems/AvoidsWater.h"
#include "Simulation/Objects/Systems/LimitedArea.h"
#include "Simulation/Objects/Systems/Separation.h"

#include <imgui.h>

#include <glm/vec3.hpp>

namespace Graphics::GUI::Interfaces::Debug {

namespace {

namespace Components = Simulation::Objects::Components;
namespace Systems = Simulation::Objects::Systems;

// The combo's index is cast directly to BehaviourState and back, so the order here must follow the
// enum's values.
constexpr const char* stateNames[] = {"NOTHING", "WALKING", "IDLING", "EATING",
                                      "FLEEING", "DYING",   "DEAD",   "RUNNING"};
// Lifted off the ground so the marker is not hidden in the land.
const glm::vec3 markerLift{0.0f, 0.1f, 0.0f};

// Lives for one inspectObject call. Its methods are const because they change the registry's
// components through the reference, not the members held here.
struct Inspection {
    Entities::Registry& entities;
    Entities::Entity entity;
    ::Display::Objects::Manager* displayObjects;

    // An entity without a location counts as standing at the origin, so a ray can still be drawn
    // for it.
    glm::vec3 position() const {
        const auto* location = entities.try_get<Components::Location>(entity);
        return location ? location->position.world() : glm::vec3(0.0f);
    }

    // "Show" marks the direction from the object in the scene.
    void showButton(const glm::vec3& direction) const {
        ImGui::SameLine();
        // The button stands first in the test so that it is drawn even without a display; pressing
        // it then does nothing.
        if (ImGui::Button("Show") && displayObjects) {
            const glm::vec3 start = position() + markerLift;
            // The ray is as long as the direction itself: from an object at (10, 2, 5) with
            // direction (1, 0, 0) it runs from (10, 2.1, 5) to (11, 2.1, 5).
            displayObjects->setDebugRay(start, start + direction);
        }
    }

    void steering(const char* node, Systems::SteeringForce& force, bool limits = false) const {
        // A closed node returns before TreePop, which ImGui allows only after a TreeNode that
        // returned true.
        if (!ImGui::TreeNode(node))
            return;
        if (limits) {
            // The cast is unchecked, so limits may be true only when force really is a
            // LimitedArea, as in the one call that passes it.
            auto& area = static_cast<Systems::LimitedArea&>(force);
            // ImGui reads three floats in a row from the address of x. Equal bounds of 0 mean that
            // the drag is not limited.
            ImGui::DragFloat3("Minimum", &area.minimum.x, 1.0f, 0.0f, 0.0f, "%.3f");
            ImGui::DragFloat3("Maximum", &area.maximum.x, 1.0f, 0.0f, 0.0f, "%.3f");
        }
        ImGui::DragFloat3("Direction", &force.force.x, 1.0f, 0.0f, 0.0f, "%.3f");
        showButton(force.force);
        ImGui::DragFloat("Weight", &force.weight, 1.0f, 0.0f, 0.0f, "%.3f");
        ImGui::TreePop();
    }

    void location() const {
        auto* location = entities.try_get<Components::Location>(entity);
        if (!location || !ImGui::TreeNode("Position"))
            return;
        // Shown, not edited: the object's place is the service's to change.
        glm::vec3 shown = location->position.world();
        ImGui::DragFloat3("Position", &shown.x, 1.0f, 0.0f, 0.0f, "%.3f");
        // Unlike the position, which is a local copy whose drags are lost, rotation and size are
        // bound to the component and change at once.
        ImGui::DragFloat4("Rotation", &location->rotation.x, 1.0f, 0.0f, 0.0f, "%.3f");
        ImGui::DragFloat3("Size", &location->size.x, 1.0f, 0.0f, 0.0f, "%.3f");
        ImGui::TreePop();
    }

    void velocity() const {
        auto* velocity = entities.try_get<Components::Velocity>(entity);
        if (!velocity || !ImGui::TreeNode("Velocity"))
            return;
        ImGui::DragFloat3("Direction", &velocity->direction.x, 1.0f, 0.0f, 0.0f, "%.3f");
        showButton(velocity->direction);
        ImGui::DragFloat("Speed", &velocity->speed, 1.0f, 0.0f, 0.0f, "%.3f");
        ImGui::TreePop();
    }

    void state() const {
        auto* state = entities.try_get<Components::State>(entity);
        if (!state || !ImGui::TreeNode("State"))
            return;
        int current = int(state->state);
        if (ImGui::Combo("State", &current, stateNames, IM_ARRAYSIZE(stateNames))) {
            // The flag is raised together with the new value, and only when the combo reports a
            // choice, not on each frame the node is open.
            state->state = Simulation::Objects::BehaviourState(current);
            state->changed = true;
        }
        ImGui::TreePop();
    }

    void currency() const {
        auto* currency = entities.try_get<Components::Currency>(entity);
        if (!currency || !ImGui::TreeNode("Currency"))
            return;
        // One index serves both names and amounts, so the two must keep the same order and hold
        // typeCount entries.
        for (std::size_t type = 0; type < Components::Currency::typeCount; ++type)
            ImGui::Text("%s: %.2f", Components::Currency::names[type], currency->amounts[type]);
        ImGui::TreePop();
    }

    void road() const {
        auto* road = entities.try_get<Components::Road>(entity);
        if (!road || !ImGui::TreeNode("Road"))
            return;
        ImGui::Text("Unique length: %.f", road->uniquePathLength);
        ImGui::TreePop();
    }
};

} // namespace

void inspectObject(Entities::Registry& entities, std::uint64_t entity, ::Display::Objects::Manager* displayObjects) {
    const Inspection inspection{entities, Entities::Entity(entity), displayObjects};
    // The id was chosen earlier and its entity may be gone by now, so validity is tested before
    // the first component lookup.
    if (!entities.valid(inspection.entity))
        return;
    inspection.location();
    inspection.velocity();
    inspection.state();
    // Only this steering component has an area, so it alone asks for the minimum and maximum
    // fields.
    if (auto* area = entities.try_get<Systems::LimitedArea>(inspection.entity))
        inspection.steering("Limited Area", *area, true);
    if (auto* avoids = entities.try_get<Systems::Avoids>(inspection.entity))
        inspection.steering("Avoids", *avoids);
    if (auto* water = entities.try_get<Systems::AvoidsWater>(inspection.entity))
        inspection.steering("Avoids Water", *water);
    if (auto* separation = entities.try_get<Systems::Separation>(inspection.entity))
        inspection.steering("Separation", *separation);
    inspection.currency();
    inspection.road();
}

} // namespace Graphics::GUI::Interfaces::Debug
