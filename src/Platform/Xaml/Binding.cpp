#include "Platform/Xaml/Binding.h"

#include "Platform/Xaml/DependencyObject.h"
#include "Platform/Xaml/FrameworkElement.h"
#include "Platform/Xaml/LifeFlags.h"

#include <sstream>

namespace Xaml {

namespace {

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> segments;
    std::string segment;
    std::istringstream in(path);
    while (std::getline(in, segment, '.'))
        if (!segment.empty())
            segments.push_back(segment);
    return segments;
}

// Elements found by name are dependency objects; anything else (never the
// case for a name) has no flag and is taken as gone.
std::shared_ptr<const bool> lifeFlag(BaseObject* object) {
    if (auto* element = dynamic_cast<DependencyObject*>(object))
        return LifeFlagOf(*element);
    return std::make_shared<const bool>(false);
}

} // namespace

// Visibility travels as its enumeration's number: 0 Visible, 2 Collapsed.
bool BooleanToVisibilityConverter::TryConvert(const Value& value, const Value&, Value& result) {
    result = Value(asBool(value) ? 0 : 2);
    return true;
}

bool BooleanToVisibilityConverter::TryConvertBack(const Value& value, const Value&, Value& result) {
    result = Value(asInt(value, 2) == 0);
    return true;
}

BindingExpression::BindingExpression(DependencyObject& target, const DependencyProperty& property,
                                     const BindingBase& binding)
    : target(target), property(property), binding(binding.Clone()) {
    if (auto b = dynamic_cast<const Binding*>(&binding))
        segments = splitPath(b->path);
    else if (auto t = dynamic_cast<const TemplateBinding*>(&binding))
        segments = {t->property};
    if (isTwoWay())
        targetHandler = target.AddChangedHandler([this](const DependencyProperty& changed) {
            if (&changed == &this->property && !updatingTarget)
                UpdateSource();
        });
}

BindingExpression::~BindingExpression() {
    detach();
    if (targetHandler)
        target.RemoveChangedHandler(targetHandler);
}

bool BindingExpression::isTwoWay() const {
    auto b = dynamic_cast<const Binding*>(binding.get());
    return b && (b->mode == BindingMode::TwoWay || b->mode == BindingMode::OneWayToSource ||
                 (b->mode == BindingMode::Default && property.GetMetadata().bindsTwoWayByDefault));
}

BaseObject* BindingExpression::resolveRoot() const {
    auto* element = dynamic_cast<FrameworkElement*>(&target);
    if (dynamic_cast<const TemplateBinding*>(binding.get()))
        return element ? element->GetTemplatedParent() : nullptr;
    auto* b = static_cast<const Binding*>(binding.get());
    if (b->source)
        return b->source.GetPtr();
    if (!b->elementName.empty())
        return element ? element->FindName(b->elementName) : nullptr;
    // A binding of the data context itself reads the parent's.
    if (&property == &FrameworkElement::DataContextProperty()) {
        DependencyObject* parent = target.GetInheritanceParent();
        return parent ? asObject(parent->GetValue(property)) : nullptr;
    }
    return asObject(target.GetValue(FrameworkElement::DataContextProperty()));
}

Ptr<BaseObject> BindingExpression::Leaf::Get() const {
    if (strong)
        return strong;
    if (weak && alive && *alive)
        return KeepAlive(weak);
    return nullptr;
}

void BindingExpression::detach() {
    for (auto& link : links) {
        if (link.alive && !*link.alive)
            continue;
        if (link.notifyId)
            static_cast<NotifyPropertyChangedBase*>(link.object)->RemovePropertyChangedHandler(link.notifyId);
        if (link.dependencyId)
            static_cast<DependencyObject*>(link.object)->RemoveChangedHandler(link.dependencyId);
    }
    links.clear();
    leaf.Reset();
}

void BindingExpression::watch(BaseObject* object, const std::string& name, Hold hold) {
    Link link{object, hold == Hold::Strong ? Ptr<BaseObject>(object) : nullptr};
    if (hold == Hold::Weak)
        link.alive = lifeFlag(object);
    if (auto notify = dynamic_cast<NotifyPropertyChangedBase*>(object))
        link.notifyId = notify->AddPropertyChangedHandler([this, name](BaseObject&, const std::string& changed) {
            // An empty name means every property changed.
            if (changed.empty() || changed == name)
                UpdateTarget();
        });
    else if (auto dependency = dynamic_cast<DependencyObject*>(object); dependency && dependency != &target)
        link.dependencyId = dependency->AddChangedHandler([this, name](const DependencyProperty& changed) {
            if (changed.GetName() == name)
                UpdateTarget();
        });
    links.push_back(std::move(link));
}

void BindingExpression::UpdateTarget() {
    if (updatingSource)
        return;
    detach();
    auto* b = dynamic_cast<const Binding*>(binding.get());
    const bool toSourceOnly = b && b->mode == BindingMode::OneWayToSource;
    BaseObject* current = resolveRoot();
    // A template binding reads its templated parent, which owns the target.
    const bool fromTemplatedParent = !b;
    // An element found by name may be an ancestor of the target, which owns
    // it: held strongly, the two would keep each other alive for ever.
    const bool fromNamedElement = b && !b->source && !b->elementName.empty();
    Value value = current && !fromTemplatedParent ? Value(Ptr<BaseObject>(current)) : Value();
    for (size_t i = 0; i < segments.size() && current; ++i) {
        const Hold hold = i > 0 ? Hold::Strong
                          : fromTemplatedParent ? Hold::None
                          : fromNamedElement ? Hold::Weak
                                             : Hold::Strong;
        if (!b || b->mode != BindingMode::OneTime)
            watch(current, segments[i], hold);
        // Only two-way bindings write back through the leaf.
        if (b) {
            leaf.Reset();
            if (hold == Hold::Weak) {
                leaf.weak = current;
                leaf.alive = lifeFlag(current);
            } else {
                leaf.strong = Ptr<BaseObject>(current);
            }
        }
        if (!Reflection::GetProperty(*current, segments[i], value)) {
            value = Value();
            break;
        }
        value = unbox(value);
        current = i + 1 < segments.size() ? asObject(value) : nullptr;
        if (i + 1 < segments.size() && !current)
            value = Value();
    }
    if (segments.empty() || !leaf)
        leaf.Reset();
    if (toSourceOnly)
        return;
    if (b && b->converter) {
        Value converted;
        if (b->converter->TryConvert(value, b->converterParameter, converted))
            value = converted;
    }
    updatingTarget = true;
    if (isUnset(value))
        target.SetValueFromBinding(property, property.GetDefaultValue());
    else
        target.SetValueFromBinding(property, value);
    updatingTarget = false;
}

void BindingExpression::UpdateSource() {
    auto* b = dynamic_cast<const Binding*>(binding.get());
    if (!b || !leaf || segments.empty())
        return;
    Value value = target.GetValue(property);
    if (b->converter) {
        Value converted;
        if (!b->converter->TryConvertBack(value, b->converterParameter, converted))
            return;
        value = converted;
    }
    Ptr<BaseObject> holder = leaf.Get();
    if (!holder)
        return;
    updatingSource = true;
    Reflection::SetProperty(*holder, segments.back(), value);
    updatingSource = false;
}

} // namespace Xaml
