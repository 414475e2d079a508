/*
 * Runs the HUD page: it creates the screen data, gives it to the page as data context on
 * Initialized, and looks up the named elements on Loaded. Each update advances the data, then the
 * floating texts, then the hover box, both of the latter by counting down the frame's elapsed
 * time. Hover calls only store or flag a request; the box itself changes in the next update. Texts
 * and the hover box do nothing while their elements have not been found.
 */
#include "Games/Components/GameUI/GameGUIView.h"

#include "Games/Components/GameUI/SidebarToggleButton.h"
#include "Games/Components/GameUI/Toolbar.h"
#include "Graphics/GUI/DHNoesis/Elements/TutorialNotification.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Graphics/GUI/DHNoesis/ViewInterface.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/Templates.h"
#include "Platform/Xaml/TextBlock.h"
#include "Util/Exception.h"

#include <algorithm>
#include <cmath>

namespace Games::Components::GameUI {

namespace {

// The sidebar's shown buttons, every open level: how far right they reach,
// and whether the point lies on one of them.
struct SidebarReach {
    bool over = false;
    float right = 0.0f;
};

// Walks the visual tree and stops at a hidden element, so buttons inside a closed group do not
// count. The right edge is the furthest of all shown buttons, not just the one under the point.
void reachOf(Xaml::UIElement* element, glm::vec2 point, SidebarReach& reach) {
    if (!element || !element->GetIsVisible())
        return;
    if (auto* button = dynamic_cast<SidebarToggleButton*>(element)) {
        const Xaml::Rect r = button->GetViewBounds();
        reach.right = std::max(reach.right, r.x + r.width);
        // The far edges are exclusive: a button at x 0 and 60 wide holds 59 but not 60, so two
        // touching buttons never both claim a point.
        reach.over = reach.over ||
                     (point.x >= r.x && point.x < r.x + r.width && point.y >= r.y && point.y < r.y + r.height);
    }
    for (int i = 0; i < element->GetVisualChildrenCount(); ++i)
        reachOf(element->GetVisualChild(i), point, reach);
}

// A list this long means texts are added faster than they expire.
constexpr size_t overlayTextLimit = 100000;

// The page's constructor takes no arguments, so the registry comes from this global, which must be
// set before a page is created.
Util::ObjectRegistry& registryBeingBuilt() {
    DH_REQUIRE(Graphics::GUI::DHNoesis::currentRegistry != nullptr, "the HUD page needs its registry");
    return *Graphics::GUI::DHNoesis::currentRegistry;
}

// What a sidebar button asks for: the same two delays every time.
const GameGUIView::HoverRequest& hoverShowRequest() {
    // The text is taken as it stands, not as a key. Callers copy this shared request, since the
    // countdown alters the delays.
    static const GameGUIView::HoverRequest request{
        "", false, false, nullptr, Util::Time::fromSeconds(0.35), Util::Time::fromSeconds(0.05)};
    return request;
}

// True only once the time drops below zero; the remainder is written back for the next frame.
bool subtractIsNegative(Util::Time& time, const Util::Time& elapsed) {
    time.milliseconds -= elapsed.milliseconds;
    return time.milliseconds < 0;
}

} // namespace

XAML_IMPLEMENT_TYPE(GameGUIView, "Page.GameScreen", &Xaml::Page::StaticGetClassType())

GameGUIView::GameGUIView() : registry(registryBeingBuilt()) {
    data = Xaml::MakePtr<GameScreenData>(registry,
                                         [this](const std::string& text, bool show) { onHover(text, show); });
    data->setView(this);
    AddHandler(InitializedEvent, [this](Xaml::BaseObject* sender, const Xaml::RoutedEventArgs&) {
        if (sender == this)
            SetDataContext(data.GetPtr());
    });
    AddHandler(LoadedEvent, [this](Xaml::BaseObject* sender, const Xaml::RoutedEventArgs&) {
        if (sender == this)
            onLoaded();
    });
}

// Takes the remaining texts off their canvas and clears the data's pointer to this page, as the
// data is reference counted and may outlive it.
GameGUIView::~GameGUIView() {
    for (OverlayText& text : overlayTexts)
        if (text.canvas)
            text.canvas->RemoveChild(text.control.GetPtr());
    overlayTexts.clear();
    data->setView(nullptr);
}

void GameGUIView::onLoaded() {
    // The page's content joins it on its first layout, which comes after
    // Loaded; the feedback form looks for its boxes from inside that content.
    ApplyTemplate();
    hoverGrid = FindName<Xaml::Grid>("HoverGrid");
    if (hoverGrid) {
        hoverGrid->SetVisibility(Xaml::Visibility::Collapsed);
        // Stops the default request's show delay from running out and opening an empty box.
        hover.hideRequested = true;
    }
    overlayCanvas = FindName<Xaml::Canvas>("OverlayCanvas");
    DH_ASSERT(overlayCanvas != nullptr, "could not find overlay canvas");
    auto* feedback = FindName<Xaml::UserControl>("Feedback");
    DH_ASSERT(feedback != nullptr, "could not find feedback");
    if (feedback)
        data->getFeedback()->attachView(feedback);
    // Found only now that the content exists; the toolbar applies the time
    // controls' visibility a scenario may have set before the page loaded.
    auto* toolbar = FindName<Xaml::ContentControl>("TimeToolbar");
    DH_ASSERT(toolbar != nullptr, "could not find time toolbar GUI element");
    data->getToolbar()->attachView(toolbar);
}

// Hiding only sets a flag, so the box stays for its hide delay. If the pointer reaches another
// button within those 50 ms, the new request replaces the old one, flag included, and the open box
// changes its text without closing.
void GameGUIView::onHover(const std::string& text, bool show) {
    if (!show) {
        requestHoverHide();
        return;
    }
    HoverRequest request = hoverShowRequest();
    request.text = text;
    setHover(request);
}

void GameGUIView::setHover(const HoverRequest& request) {
    DH_ASSERT(hoverGrid != nullptr, "hover grid not found");
    if (hoverGrid)
        hover = request;
}

void GameGUIView::update(const Simulation::Data::TimeElapsed& time) {
    data->update();
    updateOverlayTexts(time.frame);
    if (hoverGrid)
        updateHover(time.frame);
}

void GameGUIView::updateOverlayTexts(const Util::Time& elapsed) {
    // Erasing yields the next entry, so the iterator advances by hand only for texts that stay.
    for (auto it = overlayTexts.begin(); it != overlayTexts.end();) {
        if (!subtractIsNegative(it->remaining, elapsed)) {
            ++it;
            continue;
        }
        const bool removable = it->canvas && it->control;
        DH_ASSERT(removable, "could not remove overlay control");
        if (removable)
            it->canvas->RemoveChild(it->control.GetPtr());
        it = overlayTexts.erase(it);
    }
}

// The show delay runs only while the box is collapsed and no hide is requested. With 16 ms frames,
// 350 ms leaves 14 after 21 frames and -2 after the 22nd, which opens the box. Leaving the button
// earlier stops the countdown, and the next request starts with a full delay.
void GameGUIView::updateHover(const Util::Time& elapsed) {
    const bool collapsed = hoverGrid->GetVisibility() == Xaml::Visibility::Collapsed;
    if (collapsed && hover.showDelay.milliseconds > 0 && !hover.hideRequested &&
        subtractIsNegative(hover.showDelay, elapsed))
        hoverGrid->SetVisibility(Xaml::Visibility::Visible);
    if (hoverGrid->GetVisibility() != Xaml::Visibility::Visible)
        return;
    // Refreshed every visible frame, so a replaced request shows at once and the box follows the
    // mouse.
    data->setHoverText(hover.text, hover.localised);
    data->setHoverImage(hover.image);
    placeHoverGrid();
    if (hover.hideRequested && subtractIsNegative(hover.hideDelay, elapsed)) {
        hoverGrid->SetVisibility(Xaml::Visibility::Collapsed);
        // A fresh request has a positive show delay, so without the flag the box would reopen
        // empty 0.2 seconds later.
        hover = HoverRequest{};
        hover.hideRequested = true;
    }
}

// With the pointer at (400, 300) and a box of 200 by 40, the box goes to left 300, top 330. On a
// canvas 1080 high with the pointer at y 1040, 1070 + 40 passes the bottom, so the top becomes
// 1040 - 40 - 30 = 970.
void GameGUIView::placeHoverGrid() {
    const glm::ivec2 mouse = registry.get<Graphics::GUI::DHNoesis::Manager>().getMousePosition();
    const float height = hoverGrid->GetActualHeight();
    int top = static_cast<int>(static_cast<float>(mouse.y) + 30.0f);
    // Near the bottom the box goes above the pointer.
    if (overlayCanvas && height + static_cast<float>(top) > overlayCanvas->GetActualHeight())
        top = mouse.y - static_cast<int>(height) - 30;
    int left = static_cast<int>(std::max(static_cast<float>(mouse.x) - 0.5f * hoverGrid->GetActualWidth(), 0.0f));
    // Below the pointer the box would lie over the next button of the
    // sidebar, or over the group that has just opened beside it: over a
    // sidebar button it stands right of every open level instead, level with
    // the pointer.
    SidebarReach reach;
    reachOf(this, glm::vec2(mouse), reach);
    if (reach.over) {
        left = static_cast<int>(reach.right) + 12;
        const float bottom = overlayCanvas ? overlayCanvas->GetActualHeight() - height : static_cast<float>(mouse.y);
        // Centred on the pointer and kept on the canvas. The inner maximum keeps the upper limit
        // from falling below zero when the box is taller than the canvas, as std::clamp needs
        // ordered limits.
        top = static_cast<int>(std::clamp(static_cast<float>(mouse.y) - 0.5f * height, 0.0f, std::max(bottom, 0.0f)));
    }
    Xaml::Canvas::SetLeft(hoverGrid, static_cast<float>(left));
    Xaml::Canvas::SetTop(hoverGrid, static_cast<float>(top));
}

void GameGUIView::addOverlayText(const std::string& text, glm::ivec2 position, glm::vec4 colour) {
    if (!overlayCanvas)
        return;
    // Checked before the append, so the list never grows past the limit.
    DH_REQUIRE(overlayTexts.size() < overlayTextLimit, "list too long");
    auto control = Xaml::MakePtr<Xaml::ContentControl>();
    // The entry keeps the control, its remaining time and its canvas together, so expiry and the
    // destructor can remove it without a lookup.
    overlayTexts.push_back({control, Util::Time::fromSeconds(overlayTextSeconds), overlayCanvas});
    auto* controlTemplate = dynamic_cast<Xaml::ControlTemplate*>(overlayCanvas->FindResource("ContentControlOverlayText"));
    auto block = Xaml::MakePtr<Xaml::TextBlock>();
    block->SetText(text);
    block->SetFontSize(20);
    block->SetValue(Xaml::TextBlock::StrokeThicknessProperty(), 3.0);
    block->SetValue(Xaml::TextBlock::StrokeProperty(),
                    Xaml::Ptr<Xaml::BaseObject>(new Xaml::SolidColorBrush(Xaml::Color{0, 0, 0, 1})));
    block->SetForeground(Xaml::Color{colour.r, colour.g, colour.b, colour.a});
    block->SetValue(Xaml::TextBlock::CharacterSpacingProperty(), 150);
    DH_ASSERT(controlTemplate != nullptr, "could not find control template for overlay text");
    if (!controlTemplate)
        return;
    control->SetValue(Xaml::Control::TemplateProperty(), Xaml::Ptr<Xaml::BaseObject>(controlTemplate));
    Xaml::Canvas::SetLeft(control.GetPtr(), static_cast<float>(position.x));
    Xaml::Canvas::SetTop(control.GetPtr(), static_cast<float>(position.y));
    control->SetContent(Xaml::Ptr<Xaml::BaseObject>(block.GetPtr()));
    control->SetValue(Xaml::TextElement::ForegroundProperty(),
                      Xaml::Ptr<Xaml::BaseObject>(new Xaml::SolidColorBrush(Xaml::Color{1, 0, 0, 1})));
    overlayCanvas->AddChild(control);
}

void GameGUIView::showError(const std::string& message) {
    ErrorData* error = data->getError();
    DH_ASSERT(error != nullptr, "error data not found");
    if (error)
        error->showMessage(message);
}

Graphics::GUI::DHNoesis::Elements::TutorialNotification& GameGUIView::findTutorialNotification() {
    auto* notification = FindName<Graphics::GUI::DHNoesis::Elements::TutorialNotification>("TutorialNotification");
    if (!notification)
        throw ObjectNotFound::withMessage("could not find tutorial notification");
    return *notification;
}

// Accepts only the handler name "onMouseClick" on the two button-down events, and returns false
// for anything else. The attached handler just marks the click as handled, which is what keeps it
// from the world.
bool GameGUIView::ConnectEvent(Xaml::BaseObject* source, const std::string& event, const std::string& handler) {
    auto* element = dynamic_cast<Xaml::UIElement*>(source);
    if (!element || handler != "onMouseClick")
        return false;
    const Xaml::RoutedEvent* routed = event == "MouseLeftButtonDown"    ? &Xaml::UIElement::MouseLeftButtonDownEvent
                                      : event == "MouseRightButtonDown" ? &Xaml::UIElement::MouseRightButtonDownEvent
                                                                        : nullptr;
    if (!routed)
        return false;
    element->AddHandler(*routed, [](Xaml::BaseObject*, const Xaml::RoutedEventArgs& args) { args.handled = true; });
    return true;
}

} // namespace Games::Components::GameUI
