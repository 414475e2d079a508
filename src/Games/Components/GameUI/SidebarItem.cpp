/*
 * Models one sidebar button as a node in a tree of items, joining the page's visual state to the
 * sidebar's callbacks. A click reads from the page whether the button's container is expanded,
 * stores that, and reports it through the callbacks given to the constructor. A non-action item
 * whose click reported no closing also hooks the window's escape input, which leads to the same
 * collapse that other code can call. Container and toggle stay null until a click supplies them.
 */
#include "Games/Components/GameUI/SidebarItem.h"

#include "Games/Components/GameUI/ViewFunctions.h"
#include "Graphics/Window.h"
#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/VisualStateManager.h"

namespace Games::Components::GameUI {

SidebarItem::SidebarItem(SidebarButton id, const std::string& imagePath, const std::string& hoverKey,
                         ItemCallback click, ItemCallback collapse, HoverCallback hoverFunction,
                         Util::ObjectRegistry& registry, bool action)
    : sub_items(Xaml::MakePtr<Xaml::ObservableCollection<SidebarItem>>()),
      image(Xaml::MakePtr<Xaml::BitmapImage>(imagePath)), hover(hoverKey, "hover", *this),
      lockedReason("sidebar_locked_not_won", "locked_reason", *this),
      clickCommand(Xaml::MakePtr<Xaml::DelegateCommand>()), mouseEnterCommand(Xaml::MakePtr<Xaml::DelegateCommand>()),
      mouseLeaveCommand(Xaml::MakePtr<Xaml::DelegateCommand>()), clickCallback(std::move(click)),
      collapseCallback(std::move(collapse)), hoverCallback(std::move(hoverFunction)), action(action), id(id),
      window(registry.find<Graphics::Window>()) {
    // These strings are the names the page binds to. The change notifications for "image" and
    // "enabled" repeat them, so both places must be renamed together.
    Xaml::Reflection::RegisterType<SidebarItem>("SideBarItem", [](Xaml::TypeClassBuilder<SidebarItem>& builder) {
        builder.AddProperty("sub_items", &SidebarItem::getSubItems);
        builder.AddProperty("child_size", &SidebarItem::child_size);
        builder.AddProperty("hover", &SidebarItem::getHover);
        builder.AddProperty("image", &SidebarItem::getImage);
        builder.AddProperty("SidebarClickCommand", &SidebarItem::getClickCommand);
        builder.AddProperty("MouseEnterCommand", &SidebarItem::getMouseEnterCommand);
        builder.AddProperty("MouseLeaveCommand", &SidebarItem::getMouseLeaveCommand);
        builder.AddProperty("id", &SidebarItem::getIdName);
        builder.AddProperty("enabled", &SidebarItem::enabled);
    });
    clickCommand->SetExecuteFunc([this](const Xaml::Value& parameter) { onClick(parameter); });
    mouseEnterCommand->SetExecuteFunc([this](const Xaml::Value&) {
        if (hoverCallback)
            hoverCallback(hoverText(), true);
    });
    mouseLeaveCommand->SetExecuteFunc([this](const Xaml::Value&) {
        if (hoverCallback)
            hoverCallback(hoverText(), false);
    });
}

// The escape handler captures this item's raw pointer, so it must not outlive the item.
SidebarItem::~SidebarItem() { releaseEscapeHandler(); }

std::string SidebarItem::getIdName() const {
    const char* name = sidebarButtonName(id);
    return name ? name : "";
}

void SidebarItem::addChild(const Xaml::Ptr<SidebarItem>& child) {
    // The parent link is a plain pointer, while the list holds a counted reference to the child; a
    // counted link back would form a cycle.
    child->parent = this;
    sub_items->Add(child);
}

void SidebarItem::setImage(const Xaml::Ptr<Xaml::BitmapImage>& value) {
    if (value.GetPtr() != image.GetPtr())
        image = value;
    OnPropertyChanged("image");
}

void SidebarItem::setEnabled(bool value) {
    if (value == enabled)
        return;
    enabled = value;
    OnPropertyChanged("enabled");
}

std::string SidebarItem::hoverText() const {
    return enabled ? hover.getValue() : hover.getValue() + "\n" + lockedReason.getValue();
}

SidebarItem* SidebarItem::find(SidebarButton wanted) {
    if (id == wanted)
        return this;
    for (int i = 0; i < sub_items->Count(); ++i)
        if (SidebarItem* found = sub_items->Get(i)->find(wanted))
            return found;
    return nullptr;
}

void SidebarItem::onClick(const Xaml::Value& parameter) {
    // A callback may drop the last outside reference to this item, and members are still used
    // after it returns.
    auto keepAlive = Xaml::Ptr<SidebarItem>(this);
    Xaml::BaseObject* source = Xaml::asObject(parameter);
    if (auto* button = dynamic_cast<Xaml::ButtonBase*>(source)) {
        container = dynamic_cast<Xaml::FrameworkElement*>(button->GetParent());
        expanded = hasCurrentVisualState(container, "Expanded");
    }
    // An action opens its page (or does its work) at once: the box naming it
    // goes, rather than showing over the page and following the pointer.
    if (action && hoverCallback)
        hoverCallback(hoverText(), false);
    // An action runs its click callback whatever the container's state. When it is not expanded,
    // the collapse callback follows in the same click.
    if (clickCallback && expanded)
        clickCallback(*this);
    else if (action && clickCallback)
        clickCallback(*this);
    bool collapsedNow = false;
    if (collapseCallback && !expanded) {
        collapseCallback(*this);
        collapsedNow = true;
    }
    toggle = dynamic_cast<Xaml::ToggleButton*>(source);
    if (window && !action && !collapsedNow) {
        auto connection = std::make_unique<Util::Listener>();
        window->getInput().escape.connect(*connection, [this](const bool& value) { return onEscape(value); });
        // Replacing the listener drops the one from an earlier click, so an item holds at most one
        // escape handler.
        escapeConnection = std::move(connection);
    }
}

bool SidebarItem::onEscape(const bool&) {
    collapse();
    return true;
}

void SidebarItem::releaseEscapeHandler() { escapeConnection.reset(); }

void SidebarItem::collapse() {
    auto keepAlive = Xaml::Ptr<SidebarItem>(this);
    releaseEscapeHandler();
    // Children close before their parent, so their collapse callbacks arrive first.
    for (int i = 0; i < sub_items->Count(); ++i)
        sub_items->Get(i)->collapse();
    if (container)
        Xaml::VisualStateManager::GoToElementState(container, "Collapsed", false);
    if (toggle)
        toggle->SetIsChecked(false);
    // Only an item still marked expanded reports its closing, so a second collapse stays silent.
    // The flag is cleared after the callback, which therefore still sees isExpanded() as true
    // here, unlike on a closing click.
    if (expanded) {
        if (collapseCallback)
            collapseCallback(*this);
        expanded = false;
    }
}

void SidebarItem::collapseOffPath(const Xaml::UIElement* element) {
    for (int i = 0; i < sub_items->Count(); ++i)
        sub_items->Get(i)->collapseOffPath(element);
    // An item never clicked has no container and is skipped, though its children were still
    // visited.
    if (container && !isVisualAncestorOf(container, element))
        collapse();
}

} // namespace Games::Components::GameUI
