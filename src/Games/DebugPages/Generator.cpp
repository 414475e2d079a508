/*
 * Lets a developer pick a generator, a seed and a size, builds a world from them and hands it to
 * the controller to play. The drawing code edits the page's own fields, and nothing is built until
 * the button is pressed; generation then runs to its end within that frame. The chosen generator
 * is held as an index into the name list, and that name is what the factory receives. The new
 * world reaches the controller only if generation finished; running out of memory leaves a message
 * instead.
 */
#include "Games/DebugPages/Generator.h"

#include "Games/Components/GameData.h"
#include "Games/Controller.h"
#include "Graphics/GUI/ImGui/Helpers.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Factory.h"
#include "Simulation/Worlds/Generators/Slope4.h"
#include "Simulation/Worlds/World.h"
#include "Util/Scale.h"
#include "Util/Time.h"

#include <imgui.h>

#include <memory>

namespace Graphics::GUI::Interfaces::Debug {

Generator::Generator(Debug::Interface& debugInterface, Games::Controller& runner, Simulation::Worlds::World& world)
    : SubInterface("generator", debugInterface), runner(runner), world(world) {}

const std::vector<std::string>& Generator::generatorNames() {
    // The position in this list is what the combo stores, so index 0, "biomes", is the initial
    // choice. Each entry must be a name the factory accepts, and the entry at index 4 uses the
    // shared constant so that the comparisons made when drawing and generating match it.
    static const std::vector<std::string> names{
        "biomes", "slope", "slope2", "slope3", slopeWithHeights, "bowl",      "islands",
        "retro",  "flat",  "random", "cliff",  "export test",    "mountains",
    };
    return names;
}

void Generator::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    const auto& names = generatorNames();
    ImGui::DragInt2("Dimensions", &dimensions.x, 128.0f, 128, 4096, "%d");
    // Equal minimum and maximum mean no limit to ImGui, so the seed may also be negative.
    ImGui::DragInt("Random Seed", &seed, 1.0f, 0, 0, "%d");
    ImGui::Combo("Generator", &generatorIndex, names);
    // The range test must come first, since it keeps the name lookup from reading outside the
    // list. With index 4 the three height drags appear; with 0 they stay hidden but keep their
    // values.
    const bool heights =
        generatorIndex >= 0 && generatorIndex < int(names.size()) && names[generatorIndex] == slopeWithHeights;
    if (heights) {
        ImGui::DragFloat("Top Height", &topHeight, 1.0f, 0.0f, 2048.0f, "%.f");
        ImGui::DragFloat("Bottom Height", &bottomHeight, 1.0f, -2048.0f, 2048.0f, "%.f");
        ImGui::DragFloat("Noise amount", &noiseAmount, 0.01f, 0.0f, 10.0f, "%.2f");
    }
    if (ImGui::Button("Generate"))
        generate();
    if (!failure.empty())
        ImGui::TextColored(ImVec4(1.0f, 0.5f, 0.5f, 1.0f), "%s", failure.c_str());
}

void Generator::generate() {
    const auto& names = generatorNames();
    if (generatorIndex < 0 || generatorIndex >= int(names.size()))
        return;
    const std::string& name = names[generatorIndex];
    Simulation::Worlds::Config::Root config;
    config.setup.seed = seed;
    // The drag counts cells of the resolution new worlds are made at.
    config.setup.setDimensions(Util::Scale::multiply(dimensions, Simulation::Worlds::Config::Setup::defaultResolution));

    auto newWorld = std::make_shared<Simulation::Worlds::World>();
    auto generator = Simulation::Worlds::Generators::Factory::create(name);
    // Only this generator takes the three drag values, and they must be set before the world is
    // created. If the factory returns another class, the cast gives null and the values are not
    // applied.
    if (name == slopeWithHeights)
        if (auto* heights = dynamic_cast<Simulation::Worlds::Generators::Slope4*>(generator.get()))
            heights->setParameters(topHeight, bottomHeight, noiseAmount);
    // A world too large for the machine is dropped half made, and the play
    // mode goes on with the world it has.
    try {
        generator->createWorld(*newWorld, config);
    } catch (const Simulation::Worlds::Generators::WorldOutOfMemoryException& error) {
        failure = error.what();
        return;
    }
    failure.clear();

    auto data = std::make_shared<Games::Components::GameData>();
    // Ownership moves into the game data, so the new world lives on after this function returns.
    data->world = std::move(newWorld);
    runner.request(Games::Controller::requestSwitch, {std::move(data), "default", Util::Time::fromMilliseconds(0)});
}

} // namespace Graphics::GUI::Interfaces::Debug
