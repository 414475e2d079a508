/*
 * Shows the menu page and keeps the settings and credits screens beside it as hidden children.
 * Clicks arrive as signals of the page's view and become either a request to the controller or a
 * swap of which screen is visible. Opening a child screen hides the menu page and connects Escape;
 * the child's closed signal and Escape both lead to the same closing method, which brings the page
 * back and drops the Escape handler.
 */
#include "Games/Components/MainMenu/Component.h"

#include "Graphics/Window.h"

namespace Games::Components::MainMenu {

Component::Component(Controller& controller, Graphics::GUI::DHNoesis::Manager& manager,
                     Util::ObjectRegistry& registry)
    : registry(registry), controller(controller), manager(manager) {
    page = std::make_unique<Graphics::GUI::DHNoesis::InterfaceTemplate<MainMenuGUIView>>(
        manager, "widgets/main_menu/Page.xaml", registry);
    page->coverWindow();
    page->visible = true;
    addChild(page.get());

    // The page pointer can be null; the menu's clicks then stay unconnected, while the child
    // screens are still built.
    if (MainMenuGUIView* view = page->page) {
        // The member is reached through this, because the bare name would find the constructor's
        // parameter, which the lambda does not capture.
        view->exit.connect(*this, [this](const bool&) { this->controller.request(Controller::requestQuit, {}); });
        view->campaign.connect(*this, [this](const bool& value) { campaignClicked(value); });
        view->sandbox.connect(*this, [this](const bool& value) { sandboxClicked(value); });
    }

    settings = std::make_unique<Settings::Component>(registry);
    settings->hide();
    settings->closed.connect(*this, [this](const bool& value) { settingsClosed(value); });
    if (MainMenuGUIView* view = page->page)
        view->settings.connect(*this, [this](const bool& value) { settingsClicked(value); });
    addChild(settings.get());

    credits = std::make_unique<Credits::Component>(registry);
    credits->hide();
    credits->closed.connect(*this, [this](const bool& value) { creditsClosed(value); });
    if (MainMenuGUIView* view = page->page)
        view->credits.connect(*this, [this](const bool& value) { creditsClicked(value); });
    addChild(credits.get());

    registry.add<Component>(this);
}

Component::~Component() {
    // The Escape handler calls methods that use the child screens and the page, so it goes first.
    // Each child is then removed from the child list before its owner destroys it, since addChild
    // was given a raw pointer.
    escapeConnection.reset();
    if (credits)
        removeChild(credits.get());
    credits.reset();
    if (settings)
        removeChild(settings.get());
    settings.reset();
    if (page)
        removeChild(page.get());
    page.reset();
}

void Component::switchTo(const char* mode) {
    // No cross-fade: the menu has nothing worth fading out of.
    controller.request(Controller::requestSwitch, SwitchRequest{nullptr, mode, Util::Time::fromSeconds(0)});
}

void Component::sandboxClicked(const bool&) { switchTo("sandbox"); }

void Component::campaignClicked(const bool&) { switchTo("campaign"); }

void Component::connectEscape(void (Component::*close)(const bool&)) {
    // The handler hangs on a listener of its own and not on this component, so it can be
    // disconnected alone while the menu's other connections stay.
    auto connection = std::make_unique<Util::Listener>();
    registry.get<Graphics::Window>().getInput().escape.connect(*connection, [this, close](const bool& value) {
        (this->*close)(value);
        return true;
    });
    escapeConnection = std::move(connection);
}

void Component::settingsClicked(const bool&) {
    if (!settings)
        return;
    settings->show();
    page->visible = false;
    // The same method that answers the closed signal is handed over, so both ways of closing leave
    // the same state.
    connectEscape(&Component::settingsClosed);
}

void Component::settingsClosed(const bool&) {
    if (!settings)
        return;
    settings->hide();
    page->visible = true;
    escapeConnection.reset();
}

void Component::creditsClicked(const bool&) {
    if (!credits)
        return;
    credits->show();
    page->visible = false;
    connectEscape(&Component::creditsClosed);
}

void Component::creditsClosed(const bool&) {
    if (!credits)
        return;
    credits->hide();
    page->visible = true;
    escapeConnection.reset();
}

} // namespace Games::Components::MainMenu
