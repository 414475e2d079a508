#pragma once

#include "Platform/Xaml/ResourceDictionary.h"
#include "Platform/Xaml/UIElement.h"

#include <map>
#include <string>

namespace Xaml {

class ResourceDictionary;
class NameScope;

enum class HorizontalAlignment : int { Left = 0, Center = 1, Right = 2, Stretch = 3 };
enum class VerticalAlignment : int { Top = 0, Center = 1, Bottom = 2, Stretch = 3 };

// An element with sizes, margins, alignment, a name, resources and a data
// context: what every element in a page is.
class FrameworkElement : public UIElement {
    XAML_DECLARE_TYPE(FrameworkElement)
public:
    static const DependencyProperty& WidthProperty();
    static const DependencyProperty& HeightProperty();
    static const DependencyProperty& MinWidthProperty();
    static const DependencyProperty& MinHeightProperty();
    static const DependencyProperty& MaxWidthProperty();
    static const DependencyProperty& MaxHeightProperty();
    static const DependencyProperty& MarginProperty();
    static const DependencyProperty& HorizontalAlignmentProperty();
    static const DependencyProperty& VerticalAlignmentProperty();
    static const DependencyProperty& DataContextProperty();
    static const DependencyProperty& TagProperty();
    static const DependencyProperty& StyleProperty();

    ~FrameworkElement() override;

    const std::string& GetName() const { return name; }
    void SetName(const std::string& value) { name = value; }

    float GetActualWidth() const { return renderSize.width; }
    float GetActualHeight() const { return renderSize.height; }

    BaseObject* GetDataContext() const { return asObject(GetValue(DataContextProperty())); }
    void SetDataContext(BaseObject* context) { SetValue(DataContextProperty(), Ptr<BaseObject>(context)); }

    // The element of that name in this element's name scope (its page or template).
    BaseObject* FindName(const std::string& name) const;
    template <typename T>
    T* FindName(const std::string& name) const { return dynamic_cast<T*>(FindName(name)); }

    ResourceDictionary* GetResources();
    bool HasResources() const { return static_cast<bool>(resources); }
    // A keyed resource of this element, its ancestors or the application; null when missing.
    BaseObject* FindResource(const std::string& key) const;

    // For elements made from a control template: the control it belongs to.
    FrameworkElement* GetTemplatedParent() const { return templatedParent; }
    void SetTemplatedParent(FrameworkElement* value) { templatedParent = value; }

    // A page or template root owns the names declared inside it.
    NameScope* GetNameScope() const { return nameScope.get(); }
    void SetNameScope(std::shared_ptr<NameScope> scope) { nameScope = std::move(scope); }

    // Event attributes of XAML loaded under this root ("Click=\"OnPlay\"");
    // returns whether the root knew the handler.
    virtual bool ConnectEvent(BaseObject* source, const std::string& event, const std::string& handler) {
        return false;
    }

    void Measure(Size available) override;
    void Arrange(Rect finalRect) override;

    // The explicit style, else the implicit one for this element's type, goes
    // into the style values; done once before the element is first used.
    void EnsureStyle();

protected:
    void OnBeforeLoaded() override { EnsureStyle(); }
    virtual Size MeasureOverride(Size available);
    virtual Size ArrangeOverride(Size final);
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;

private:
    std::string name;
    Ptr<ResourceDictionary> resources;
    FrameworkElement* templatedParent = nullptr;
    Size unclippedDesired;
    std::shared_ptr<NameScope> nameScope;
    bool styleApplied = false;
    void applyStyle();
};

// Names declared in one page or template, looked up by FindName. Holds the
// elements weakly: the tree owns them.
class NameScope {
public:
    void Register(const std::string& name, BaseObject* object) { names[name] = object; }
    void Unregister(const std::string& name) { names.erase(name); }
    BaseObject* Find(const std::string& name) const {
        auto found = names.find(name);
        return found == names.end() ? nullptr : found->second;
    }

private:
    std::map<std::string, BaseObject*> names;
};

} // namespace Xaml
