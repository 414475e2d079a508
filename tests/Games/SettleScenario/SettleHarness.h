#pragma once

// The settlement component over the HUD of a test play mode, with a world
// of known size, a display, flat land the test sets the height of, and a
// service standing in for the object service that records every request.
// Answers of the object service are posted to the component by hand. Needs an
// X display (xvfb-run).
#include "Games/HudHarness.h"

#include "Display/DisplaySupport.h"
#include "Display/HeightCache.h"
#include "Display/LandPositionProvider.h"
#include "Display/Manager.h"
#include "Games/Components/SettleScenario/Component.h"
#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/ComponentGroup.h"
#include "Simulation/Objects/ComponentInfo.h"
#include "Simulation/Objects/Components/Group.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Messages.h"
#include "Simulation/Objects/ObjectComponentsResponse.h"
#include "Simulation/Tools/HeightProvider.h"
#include "Util/Services/MessageKind.h"

#include <string>
#include <vector>

namespace SettleTest {

using namespace HudTest;
using Games::Components::SettleScenario::BuildingType;
using Games::Components::SettleScenario::CurrencyType;
using SettleComponent = Games::Components::SettleScenario::Component;
namespace Objects = Simulation::Objects;
namespace Kind = Util::Services::MessageKind;

// Takes everything the scenario sends to the object service.
class ObjectsRecorder : public Util::Services::Service {
public:
    ObjectsRecorder() : Service("objects recorder") {}

    std::vector<std::unique_ptr<Util::Services::MessageWrapper>> take() {
        handleMessages();
        return std::move(received);
    }
    // The kinds received since the last look, as "16 18 31".
    std::string kinds() {
        std::string text;
        for (const auto& message : take())
            text += (text.empty() ? "" : " ") + std::to_string(message->kind);
        return text;
    }

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override {
        received.push_back(std::move(message));
    }

private:
    std::vector<std::unique_ptr<Util::Services::MessageWrapper>> received;
};

// Land at one height, 1024 world units square across the window.
class FlatLand : public Simulation::Tools::HeightProvider, public Display::LandPositionProvider {
public:
    float height(glm::vec2, std::int32_t) override { return level; }
    glm::vec3 normal(glm::vec2) override { return {0.0f, 1.0f, 0.0f}; }
    glm::ivec2 cell(glm::vec2 at) override { return glm::ivec2(at); }
    glm::vec2 waterOffset(glm::ivec2) override { return {0.0f, 0.0f}; }
    glm::vec3 landPosition(glm::vec2 screen) override { return {screen.x * side, level, (1.0f - screen.y) * side}; }

    static constexpr float side = 1024.0f;
    float level = 20.0f;
};

// The scenario of one test: a 64-cell world of 16 units a cell.
class Settle {
public:
    static constexpr int cells = 64, scale = 16;

    explicit Settle(HudHarness& runner)
        : runner(runner), scene({cells, cells}, 1), cache(scene.fetch().getId(), scene.fetch().getId(), {cells, cells}, 1, false),
          display(*scene.world, cache, hudWindow, *scene.config) {
        scene.world->config.setup.resolution = scale;
        scene.world->config.setup.dimensions = {cells * scale, cells * scale};
        // A registry of its own: each test's component registers itself there.
        const auto& game = runner.play().getRegistry();
        registry.add(&game.get<Graphics::Window>());
        registry.add(&game.get<Graphics::GUI::DHNoesis::Manager>());
        registry.add(&game.get<GameUI::Component>());
        component = std::make_unique<SettleComponent>(registry.get<Graphics::Window>(), scene.world->config, land,
                                                      display, land, recorder.getId(),
                                                      registry.get<Graphics::GUI::DHNoesis::Manager>(), registry);
    }

    // One frame of the component; the recorder keeps what it sent.
    void frame() { component->updateTree(Simulation::Data::TimeElapsed::fixedFrame()); }

    // Posts an answer of the object service to the component.
    void answer(std::unique_ptr<Util::Services::MessageWrapper> message) { component->post(std::move(message)); }
    void answerAdd(std::uint64_t entity, std::int64_t parameter) {
        answer(Objects::AddObjectResponse::create(recorder, component->getId(), {entity}, std::uint64_t(parameter)));
    }
    void answerRay(std::uint64_t entity, bool hit, Objects::Type type) {
        Objects::Components::Meta meta;
        meta.type = type;
        answer(Objects::wrapMessage<Objects::RayCastResponse>(recorder, component->getId(), entity, hit, meta));
    }
    // A snapshot of the treasury holding `store`.
    void answerTreasury(const Objects::Components::Currency& store) {
        Entities::Registry objects;
        const auto root = objects.create();
        objects.emplace<Objects::Components::CurrencyRoot>(root).store = store;
        objects.emplace<Objects::Components::Location>(root);
        objects.emplace<Objects::Components::Meta>(root, Objects::Type::CURRENCY_ROOT);
        const auto group = objects.create();
        auto& members = objects.emplace<Objects::Components::Group>(group);
        members.type = Objects::Type::CURRENCY_ROOT;
        members.entities.push_back(root);
        std::vector<Objects::ComponentGroup> groups;
        groups.emplace_back(Entities::Handle(objects, group),
                            std::vector<Objects::ComponentInfo>{Objects::ComponentInfo::get<Objects::Components::CurrencyRoot>()});
        answer(Objects::ObjectComponentsResponse::create(recorder, component->getId(), std::move(groups)));
    }

    // Mouse events through the window, at a pixel.
    bool mouse(Kit::EventSignal<Kit::MouseEvent&>& signal, int button, unsigned held, glm::ivec2 at) {
        Kit::MouseEvent event(runner.getWindow().get(), button, at, held, 0.0f, 0);
        signal.emitEvent(event);
        return event.isHandled();
    }
    void moveTo(glm::ivec2 at) { mouse(runner.getWindow()->getSignalMouseMove(), Kit::MouseEvent::NONE, 0, at); }
    bool leftClick(glm::ivec2 at) {
        moveTo(at);
        return mouse(runner.getWindow()->getSignalMouseDown(), Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, at);
    }
    bool rightClick(glm::ivec2 at) {
        moveTo(at);
        return mouse(runner.getWindow()->getSignalMouseDown(), Kit::MouseEvent::RIGHT, Kit::RIGHT_DOWN, at);
    }
    bool escape() { return runner.input().escape.emit(true); }

    HudHarness& runner;
    DisplaySupport::DisplayWorld scene;
    Display::HeightCache cache;
    Display::Manager display;
    FlatLand land;
    ObjectsRecorder recorder;
    Util::ObjectRegistry registry;
    std::unique_ptr<SettleComponent> component;
};

} // namespace SettleTest
