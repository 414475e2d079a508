#pragma once

#include "Games/Components/GameUI/GameScreenData.h"
#include "Platform/Xaml/Controls.h"
#include "Simulation/Data/TimeElapsed.h"
#include "Util/ObjectRegistry.h"
#include "Util/Time.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <list>
#include <string>

namespace Xaml {
class Canvas;
class Grid;
} // namespace Xaml

namespace Graphics::GUI::DHNoesis::Elements {
class TutorialNotification;
}

namespace Games::Components::GameUI {

// The HUD page ("Page.GameScreen"): the sidebar and the panels, a hover box
// that follows the mouse after a delay, floating texts that fade after a
// moment, and panels that keep their clicks from the world behind them.
class GameGUIView : public Xaml::Page {
    XAML_DECLARE_TYPE(GameGUIView)
public:
    struct HoverRequest {
        std::string text;
        // The text is a localisation key.
        bool localised = true;
        bool hideRequested = false;
        Xaml::Ptr<Xaml::ImageSource> image;
        Util::Time showDelay = Util::Time::fromSeconds(0.2);
        Util::Time hideDelay = Util::Time::fromSeconds(0.5);
    };

    static constexpr double overlayTextSeconds = 1.1;

    GameGUIView();
    ~GameGUIView() override;

    void update(const Simulation::Data::TimeElapsed& time);
    void onHover(const std::string& text, bool show);
    void setHover(const HoverRequest& request);
    void requestHoverHide() { hover.hideRequested = true; }
    // Position in page pixels; colour as red, green, blue, alpha in 0..1.
    void addOverlayText(const std::string& text, glm::ivec2 position, glm::vec4 colour);
    void setSettleCurrencies(const Xaml::Ptr<Xaml::BaseObject>& value) { data->setSettleCurrencies(value); }
    void setScenario(const Xaml::Ptr<Xaml::BaseObject>& value) { data->setScenario(value); }
    void showError(const std::string& message);
    // Throws ObjectNotFound when the page has none.
    Graphics::GUI::DHNoesis::Elements::TutorialNotification& findTutorialNotification();

    bool ConnectEvent(Xaml::BaseObject* source, const std::string& event, const std::string& handler) override;

    GameScreenData& getData() { return *data; }
    const HoverRequest& getHover() const { return hover; }
    size_t overlayTextCount() const { return overlayTexts.size(); }

private:
    struct OverlayText {
        Xaml::Ptr<Xaml::ContentControl> control;
        Util::Time remaining;
        Xaml::Canvas* canvas;
    };

    void onLoaded();
    void updateOverlayTexts(const Util::Time& elapsed);
    void updateHover(const Util::Time& elapsed);
    void placeHoverGrid();

    Util::ObjectRegistry& registry;
    Xaml::Ptr<GameScreenData> data;
    Xaml::Canvas* overlayCanvas = nullptr;
    Xaml::Grid* hoverGrid = nullptr;
    std::list<OverlayText> overlayTexts;
    HoverRequest hover;
};

} // namespace Games::Components::GameUI
