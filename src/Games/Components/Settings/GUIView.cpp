/*
 * Runs the settings page: it binds the view model to the markup, explains the row under the
 * pointer and switches the window between its three modes. The constructor makes the view model;
 * the initialised event then sets it as data context and attaches handlers to elements looked up
 * by name. Hovering a row turns its container's name into text keys and a picture, while choosing
 * a display mode stores it and reshapes the window. update has to be called repeatedly, because it
 * can show the stored choices only after the lists are filled, and from then on it does nothing.
 */
#include "Games/Components/Settings/GUIView.h"

#include "Games/Components/GameUI/ViewFunctions.h"
#include "Graphics/GUI/DHNoesis/ViewInterface.h"
#include "Graphics/Window.h"
#include "Platform/Kit/App.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/Selector.h"
#include "Util/Assert.h"
#include "Util/Config.h"

#include <fmt/format.h>

namespace Games::Components::Settings {

XAML_IMPLEMENT_TYPE(GUIView, "Page.Settings", &Xaml::Page::StaticGetClassType())

namespace {

// Row containers in the order their hover handlers are attached.
const std::vector<std::pair<std::string, std::string>>& imageTable() {
    // Each name has to match an element in the page's markup and also forms the start of two
    // explanation text keys. Rows may share a picture: AntialiasingContainer uses the one of
    // RenderDistanceContainer.
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"DisplayWindowSettingContainer", "images/settings/DisplayMode.png"},
        {"LanguageContainer", "images/settings/Language.png"},
        {"CrashReportingContainer", "images/settings/CrashReporting.png"},
        {"AnalyticsContainer", "images/settings/Analytics.png"},
        {"VSyncContainer", "images/settings/VSync.png"},
        {"AntialiasingContainer", "images/settings/RenderDistance.png"},
        {"PlantDensityContainer", "images/settings/PlantDensity.png"},
        {"PlantBillboardContainer", "images/settings/PlantBillboard.png"},
        {"RenderDistanceContainer", "images/settings/RenderDistance.png"},
        {"AdvancedDetailContainer", "images/settings/AdvancedDetail.png"},
        {"TreeRenderDistanceContainer", "images/settings/TreeRenderDistance.png"},
        {"TreeDetailDistanceContainer", "images/settings/TreeDetailDistance.png"},
        {"ShrubsRenderDistanceContainer", "images/settings/ShrubsRenderDistance.png"},
        {"ShrubsDetailDistanceContainer", "images/settings/ShrubsDetailDistance.png"},
        {"GrassRenderDistanceContainer", "images/settings/GrassRenderDistance.png"},
        {"FrameDropChanceContainer", "images/settings/FrameDropChance.png"},
        {"FeedbackContainer", "images/settings/Analytics.png"},
        {"UISizeContainer", "images/settings/DisplayMode.png"},
    };
    return table;
}

Kit::FullScreenOptions windowOptions(bool exclusive) {
    // Kiosk mode and secondary-display blanking mean nothing on this platform's window.
    return Kit::FullScreenOptions().kiosk(true).secondaryDisplayBlank(false).exclusiveMode(exclusive);
}

} // namespace

// The same pairs as imageTable, copied once into a map so that a hover can find its picture by
// name. A row added to the table appears here too.
const std::map<std::string, std::string>& GUIView::explanationImages() {
    static const std::map<std::string, std::string> images(imageTable().begin(), imageTable().end());
    return images;
}

// currentRegistry is dereferenced at once, so it must point to a live registry before a page is
// made. The registry member is declared ahead of data, so it is already bound when GUIData
// receives it.
GUIView::GUIView()
    : registry(*Graphics::GUI::DHNoesis::currentRegistry),
      data(Xaml::MakePtr<GUIData>(registry, "LanguageContainer_explanation_title",
                                  "LanguageContainer_explanation_description", "images/background.png",
                                  Util::Config::instance())) {
    // Only the page's own initialisation counts; the event from another sender must not attach the
    // handlers again.
    AddHandler(InitializedEvent, [this](Xaml::BaseObject* sender, const Xaml::RoutedEventArgs&) {
        if (sender == this)
            onInitialized();
    });
    GameUI::consumeMouseEvents(this);
}

// Each lookup is guarded, so an element absent from the markup goes without its handler while the
// rest of the page still works.
void GUIView::onInitialized() {
    SetDataContext(data.GetPtr());
    if (auto* modes = FindName<Xaml::Selector>("DisplayWindowSetting"))
        modes->AddHandler(Xaml::Selector::SelectionChangedEvent,
                          [this](Xaml::BaseObject*, const Xaml::RoutedEventArgs& args) {
                              const auto& change = static_cast<const Xaml::SelectionChangedEventArgs&>(args);
                              // A change may only remove items, as when a list clears its
                              // selection; there is then no new choice to act on.
                              if (!change.addedItems.empty())
                                  onDisplayModeChanged(change.addedItems.front().GetPtr());
                          });
    if (auto* back = FindName<Xaml::ButtonBase>("Back"))
        back->AddHandler(Xaml::ButtonBase::ClickEvent,
                         [this](Xaml::BaseObject*, const Xaml::RoutedEventArgs&) { backClicked.emit(true); });
    // A mapping row explains its action when the pointer is over it.
    if (auto* mappings = FindName<Xaml::FrameworkElement>("InputMappings"))
        mappings->AddHandler(Xaml::UIElement::MouseMoveEvent,
                             [](Xaml::BaseObject*, const Xaml::RoutedEventArgs& args) {
                                 // Walks up from the element that raised the event until a data
                                 // context is an InputMapping. The first match ends the walk; a
                                 // pointer between rows reaches the root without running a
                                 // command.
                                 for (auto* element = args.source; element; element = element->GetParent())
                                     if (auto* framework = dynamic_cast<Xaml::FrameworkElement*>(element))
                                         if (auto* mapping = dynamic_cast<InputMapping*>(framework->GetDataContext())) {
                                             mapping->getHoverCommand()->Execute({});
                                             return;
                                         }
                             });
    // The container itself is passed on, not the event's source, so that a pointer over a child
    // still explains the whole row.
    for (const auto& [name, image] : imageTable())
        if (auto* container = FindName<Xaml::FrameworkElement>(name))
            container->AddHandler(Xaml::UIElement::MouseMoveEvent,
                                  [this, container](Xaml::BaseObject*, const Xaml::RoutedEventArgs&) {
                                      onContainerHovered(container);
                                  });
}

void GUIView::update(const Simulation::Data::TimeElapsed&) {
    if (selectionsShown)
        return;
    // A list gets its items when the page is first laid out, and clears its
    // selection as they arrive: the choices are shown again after that.
    auto* modes = FindName<Xaml::Selector>("DisplayWindowSetting");
    // This one list stands for the others: once it has items, they are taken to have theirs. Until
    // then the flag stays unset and the next call tries again.
    if (!modes || modes->GetItemCount() == 0)
        return;
    data->showSelections();
    selectionsShown = true;
}

// Compares against the stored mode after displayIndex has mended it. If that gives 1, selecting
// option 1 leaves the window alone, while option 2 goes on to applyDisplayMode.
void GUIView::onDisplayModeChanged(Xaml::BaseObject* added) {
    auto* option = dynamic_cast<DisplayOption*>(added);
    DH_ASSERT(option != nullptr, "Could not cast window setting item to DisplayOption");
    // The list showing the stored mode is no choice: the window stays as it is.
    if (option && option->getMode() != GUIData::displayIndex(Util::Config::instance().getInt("fullscreen")))
        applyDisplayMode(option->getMode());
}

void GUIView::applyDisplayMode(int mode) {
    auto* window = registry.find<Graphics::Window>();
    DH_ASSERT(window != nullptr, "Could not get window object");
    // A plain check besides the assertion, which also turns away modes outside 0 to 2 before they
    // can be stored.
    if (!window || mode < 0 || mode > 2)
        return;
    auto& config = Util::Config::instance();
    const Kit::WindowRef app = window->getAppWindow();
    // Stored before the window changes, so a selection event for this same mode arriving later
    // counts as no change.
    config.setInt("fullscreen", mode);
    switch (mode) {
    case 0: {
        const int height = config.getInt("screen_height");
        const int width = config.getInt("screen_width");
        const int y = config.getInt("screen_y");
        const int x = config.getInt("screen_x");
        // Full screen is left and the border restored first, so that the stored size and position
        // apply to an ordinary window.
        app->setFullScreen(false, windowOptions(false));
        app->setBorderless(false);
        app->setSize({width, height});
        app->setPos({x, y});
        break;
    }
    case 1:
        app->setBorderless(false);
        app->setFullScreen(true, windowOptions(true));
        if (auto* application = Kit::App::get())
            application->showCursor();
        break;
    case 2: {
        app->setFullScreen(false, windowOptions(false));
        app->setBorderless(true);
        // The display's own corner: a display at an offset is still covered.
        const Kit::Area bounds = app->getDisplayBounds();
        // A display of 2560 by 1440 with its corner at (1920, 0) gives the window exactly that
        // size and position.
        app->setSize({bounds.getWidth(), bounds.getHeight()});
        app->setPos({bounds.x1, bounds.y1});
        break;
    }
    }
}

// Builds the text keys from the container's name: VSyncContainer gives
// VSyncContainer_explanation_title and VSyncContainer_explanation_description. The container has
// to be a Grid, or nothing changes.
void GUIView::onContainerHovered(Xaml::BaseObject* sender) {
    auto* grid = dynamic_cast<Xaml::Grid*>(sender);
    DH_ASSERT(grid != nullptr, "could not cast to grid");
    if (!grid)
        return;
    const std::string name = grid->GetName();
    data->setSelectedTitle(fmt::format("{}_explanation_title", name));
    data->setSelectedDescription(fmt::format("{}_explanation_description", name));
    const auto& images = explanationImages();
    // A name without a picture keeps the previous one on show, though its texts have already
    // changed.
    if (const auto found = images.find(name); found != images.end())
        data->setSelectedImage(Xaml::MakePtr<Xaml::BitmapImage>(found->second).GetPtr());
}

} // namespace Games::Components::Settings
