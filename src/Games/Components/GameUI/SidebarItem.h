#pragma once

#include "Games/Components/GameUI/SidebarButton.h"
#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/Collection.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Platform/Xaml/Media.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <functional>
#include <memory>
#include <string>

namespace Xaml {
class FrameworkElement;
class ToggleButton;
class UIElement;
} // namespace Xaml

namespace Graphics {
class Window;
}

namespace Games::Components::GameUI {

// One button of the sidebar ("SideBarItem"), with the items it opens. The page
// opens and closes the button's container (its "Expanded" and "Collapsed"
// states); the item reads that state on each click and tells the sidebar.
class SidebarItem : public Noesis::Data {
public:
    using ItemCallback = std::function<void(SidebarItem&)>;
    using HoverCallback = std::function<void(const std::string& text, bool show)>;

    SidebarItem(SidebarButton id, const std::string& imagePath, const std::string& hoverKey, ItemCallback click,
                ItemCallback collapse, HoverCallback hover, Util::ObjectRegistry& registry, bool action);
    ~SidebarItem() override;

    void addChild(const Xaml::Ptr<SidebarItem>& child);
    // Notifies "image" even when the image is the one it has.
    void setImage(const Xaml::Ptr<Xaml::BitmapImage>& value);
    // Notifies "enabled" only on a change.
    void setEnabled(bool value);
    // Why the tool is locked, a text key the hover box shows under the
    // tool's own text while it is greyed.
    void setLockedReason(const std::string& key) { lockedReason.setKey(key); }
    // What the hover box shows for the tool.
    std::string hoverText() const;
    // This item or the first of its descendants (depth first) with the id.
    SidebarItem* find(SidebarButton wanted);

    // The page's click: the command's parameter is the clicked button.
    void onClick(const Xaml::Value& parameter);
    bool onEscape(const bool&);
    // Closes this item and everything under it.
    void collapse();
    // Closes every open item of this subtree that does not hold the element.
    void collapseOffPath(const Xaml::UIElement* element);
    void releaseEscapeHandler();

    SidebarButton getId() const { return id; }
    SidebarItem* getParent() const { return parent; }
    Xaml::ObservableCollection<SidebarItem>* getSubItems() const { return sub_items.GetPtr(); }
    Xaml::BitmapImage* getImage() const { return image.GetPtr(); }
    const Xaml::Ptr<Xaml::BitmapImage>& getImagePtr() const { return image; }
    const std::string& getHover() const { return hover.getValue(); }
    const std::string& getLockedReason() const { return lockedReason.getValue(); }
    bool isEnabled() const { return enabled; }
    bool isAction() const { return action; }
    bool isExpanded() const { return expanded; }
    bool hasEscapeHandler() const { return escapeConnection != nullptr; }
    Xaml::FrameworkElement* getContainer() const { return container; }
    Xaml::DelegateCommand* getClickCommand() const { return clickCommand.GetPtr(); }
    Xaml::DelegateCommand* getMouseEnterCommand() const { return mouseEnterCommand.GetPtr(); }
    Xaml::DelegateCommand* getMouseLeaveCommand() const { return mouseLeaveCommand.GetPtr(); }
    std::string getIdName() const;

private:
    Xaml::Ptr<Xaml::ObservableCollection<SidebarItem>> sub_items;
    float child_size = 0;
    Xaml::Ptr<Xaml::BitmapImage> image;
    Graphics::GUI::DHNoesis::LocalisedString hover;
    Graphics::GUI::DHNoesis::LocalisedString lockedReason;
    Xaml::Ptr<Xaml::DelegateCommand> clickCommand;
    Xaml::Ptr<Xaml::DelegateCommand> mouseEnterCommand;
    Xaml::Ptr<Xaml::DelegateCommand> mouseLeaveCommand;
    ItemCallback clickCallback;
    ItemCallback collapseCallback;
    HoverCallback hoverCallback;
    SidebarItem* parent = nullptr;
    // Set on each click; the page owns them.
    Xaml::FrameworkElement* container = nullptr;
    Xaml::ToggleButton* toggle = nullptr;
    bool action;
    bool expanded = false;
    SidebarButton id;
    // Exists only while the item holds a handler on the window's escape stack.
    std::unique_ptr<Util::Listener> escapeConnection;
    Graphics::Window* window;
    bool enabled = true;
};

} // namespace Games::Components::GameUI
