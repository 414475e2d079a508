/*
 * Saves the running world to a file in the saves folder, or reads one back and starts play with
 * it. Both buttons are handled inside the frame that draws them, and a thrown `::Exception`
 * becomes a message that stays on the page until a later save or load gets through. Loading never
 * alters the world the page refers to: it builds a separate one, wraps it in fresh game data and
 * asks the controller to switch to it.
 */
#include "Games/DebugPages/Export.h"

#include "Games/Components/GameData.h"
#include "Games/Controller.h"
#include "Graphics/GUI/ImGui/Context.h"
#include "Graphics/GUI/ImGui/Helpers.h"
#include "Simulation/Worlds/Generators/MachineLimits.h"
#include "Simulation/Worlds/Serialisation/FileStem.h"
#include "Simulation/Worlds/Serialisation/Generator.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"
#include "Util/Exception.h"
#include "Util/Time.h"

#include <imgui.h>

#include <filesystem>
#include <memory>

namespace Graphics::GUI::Interfaces::Debug {

Export::Export(Debug::Interface& debugInterface, Simulation::Worlds::World& world, Games::Controller& runner)
    : SubInterface("export", debugInterface), world(world), runner(runner) {}

// The string is a function-local static handed out by reference, so the text field edits it in
// place and a typed name outlives the page object.
std::string& Export::fileName() {
    static std::string name = "test.dhs";
    return name;
}

void Export::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    ImGui::Text("Minecraft");
    ImGui::Separator();
    ImGui::Text("Load/Save");
    ImGui::Separator();
    ImGui::InputText("filename", &fileName());
    // The name is typed by hand, but it still may not reach outside the saves
    // folder; a refused name or a broken file is shown rather than thrown
    // out of the frame.
    try {
        if (ImGui::Button("Save"))
            save();
        if (ImGui::Button("Load"))
            load();
    } catch (const ::Exception& error) {
        failure = error.what();
    }
    // The failure names the typed file, which may be in any script.
    if (auto* context = ImGui::Context::current().context; context && !failure.empty())
        context->requestGlyphs(failure);
    // The message is passed as an argument rather than as the format, because a typed name
    // containing a percent sign would otherwise be read as a format specifier.
    if (!failure.empty())
        ImGui::TextColored(ImVec4(1.0f, 0.5f, 0.5f, 1.0f), "%s", failure.c_str());
}

void Export::save() {
    // The check comes before the folder is created or a path is joined, so a refused name leaves
    // the disk untouched.
    Simulation::Worlds::Serialisation::checkFileStem(fileName(), "export file name");
    std::filesystem::create_directories(Util::Config::savesPath());
    Simulation::Worlds::Serialisation::writeWorldFile(world, Util::Config::savesPath() / fileName());
    // Reached only when the write did not throw, so an earlier message is not wiped by a failed
    // attempt.
    failure.clear();
}

void Export::load() {
    Simulation::Worlds::Serialisation::checkFileStem(fileName(), "export file name");
    namespace Worlds = Simulation::Worlds;
    auto record = Worlds::Serialisation::readWorldFile(Util::Config::savesPath() / fileName(),
                                                       Worlds::Generators::MachineLimits::ofThisMachine());
    Simulation::Worlds::Serialisation::Generator generator(std::move(record));
    auto data = std::make_shared<Games::Components::GameData>();
    data->world = generator.createWorld();
    failure.clear();
    runner.request(Games::Controller::requestSwitch, {std::move(data), "default", Util::Time::fromMilliseconds(0)});
}

} // namespace Graphics::GUI::Interfaces::Debug
