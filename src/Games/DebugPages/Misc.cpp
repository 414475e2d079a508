#include "Games/DebugPages/Misc.h"

#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Graphics/GUI/Interfaces/Debug/TestOperations.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/Input/Mappings.h"
#include "Util/ObjectRegistry.h"

#include <imgui.h>

#include <exception>

namespace Graphics::GUI::Interfaces::Debug {

Misc::Misc(Debug::Interface& debugInterface, Util::ObjectRegistry& registry)
    : SubInterface("misc", debugInterface), registry(registry) {}

void Misc::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    auto& config = Util::Config::instance();
    bool quickstart = config.getBool("quickstart");
    // Takes effect at the next start; the page never picks the mode it starts.
    if (ImGui::Checkbox("Quickstart", &quickstart))
        config.setBool("quickstart", quickstart);

    drawSaveMappings();

    if (ImGui::Button("Fail Soft Assert"))
        Util::assertTrue(false, "test soft assert", __FILE__, __LINE__);
    // These three end the program through the crash path on purpose: nothing
    // catches them on the way.
    if (ImGui::Button("Fail Fatal Assert"))
        Util::require(false, "test fatal assert", __FILE__, __LINE__);
    if (ImGui::Button("Throw Exception"))
        throwTestException();
    if (ImGui::Button("Null pointer deref"))
        crashTest();

    drawUiScale();
}

void Misc::drawSaveMappings() {
    // The last failure, shown until a save succeeds: a full disk or a locked
    // user folder is no reason to end the game from a developer page.
    static std::string failure;
    if (ImGui::Button("Save mappings")) {
        try {
            Util::Input::saveMappings();
            failure.clear();
        } catch (const std::exception& error) {
            failure = error.what();
            Util::reportError(failure);
        }
    }
    if (!failure.empty()) {
        ImGui::SameLine();
        ImGui::TextColored(ImVec4(1, 0.3f, 0.3f, 1), "%s", failure.c_str());
    }
}

void Misc::drawUiScale() {
    // Modes without XAML screens have nothing to scale.
    auto* screens = registry.find<DHNoesis::Manager>();
    if (!screens)
        return;
    float scale = screens->getScale();
    // Applied to every view at once; the player's own "uiScale" setting is
    // left as it is.
    if (ImGui::DragFloat("UI Scale", &scale, 0.01f, 0.25f, 4.0f, "%.3f"))
        screens->setScale(scale);
}

} // namespace Graphics::GUI::Interfaces::Debug
