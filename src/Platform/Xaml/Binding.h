#pragma once

#include "Platform/Xaml/BaseObject.h"
#include "Platform/Xaml/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace Xaml {

class DependencyObject;
class DependencyProperty;

enum class BindingMode { Default, OneWay, TwoWay, OneTime, OneWayToSource };

class IValueConverter : public BaseObject {
public:
    virtual bool TryConvert(const Value& value, const Value& parameter, Value& result) = 0;
    virtual bool TryConvertBack(const Value& value, const Value& parameter, Value& result) { return false; }
};

// True shows, anything else collapses (Visibility Visible or Collapsed).
class BooleanToVisibilityConverter : public IValueConverter {
public:
    bool TryConvert(const Value& value, const Value& parameter, Value& result) override;
    bool TryConvertBack(const Value& value, const Value& parameter, Value& result) override;
};

class BindingBase {
public:
    virtual ~BindingBase() = default;
    virtual std::unique_ptr<BindingBase> Clone() const = 0;
};

// {Binding Path, Mode, Converter}: reads a property path from the target's
// data context (or an explicit source).
class Binding : public BindingBase {
public:
    Binding() = default;
    explicit Binding(std::string path, BindingMode mode = BindingMode::Default) : path(std::move(path)), mode(mode) {}
    std::unique_ptr<BindingBase> Clone() const override { return std::make_unique<Binding>(*this); }

    std::string path;
    BindingMode mode = BindingMode::Default;
    Ptr<IValueConverter> converter;
    Value converterParameter;
    Ptr<BaseObject> source;
    std::string elementName;
    // Text made from the value for a text property, as "{0:F1} kg" or a bare
    // "F1"; empty leaves the value as it is.
    std::string stringFormat;
};

// A value written by a composite format: "{0}", "{0:pattern}" and
// "{0,width:pattern}" take the value, "{{" and "}}" are braces, anything else
// is kept. A format without a "{" is taken as the pattern alone. Numbers know
// the standard patterns F, N, D, P and G (with a digit count) and the custom
// patterns of 0, #, ",", "." and up to three ";"-sections (positive, negative,
// zero); a pattern a value cannot take writes the value as its plain text.
std::string FormatString(const std::string& format, const Value& value);

// {TemplateBinding Property}: a property of the control whose template holds the target.
class TemplateBinding : public BindingBase {
public:
    explicit TemplateBinding(std::string property) : property(std::move(property)) {}
    std::unique_ptr<BindingBase> Clone() const override { return std::make_unique<TemplateBinding>(*this); }

    std::string property;
};

// A binding at work on one target property. Owned by its target.
class BindingExpression {
public:
    BindingExpression(DependencyObject& target, const DependencyProperty& property, const BindingBase& binding);
    ~BindingExpression();
    BindingExpression(const BindingExpression&) = delete;
    BindingExpression& operator=(const BindingExpression&) = delete;

    // Resolves the source chain again and writes the target.
    void UpdateTarget();
    // Writes the target's value to the source (two-way bindings).
    void UpdateSource();

    const BindingBase& GetBinding() const { return *binding; }

private:
    struct Link {
        BaseObject* object = nullptr;
        // Empty for a templated parent: it owns the target through its
        // template and outlives it, and holding it would keep both for ever.
        // Empty too for an element found by name, which may be an ancestor
        // that owns the target: that one is watched through its life flag.
        Ptr<BaseObject> hold;
        std::shared_ptr<const bool> alive;
        int notifyId = 0;
        int dependencyId = 0;
    };
    enum class Hold { Strong, None, Weak };

    // Object and property the last segment was read from, for two-way writes;
    // held weakly when it is the element found by name.
    struct Leaf {
        Ptr<BaseObject> strong;
        BaseObject* weak = nullptr;
        std::shared_ptr<const bool> alive;

        void Reset() {
            strong.Reset();
            weak = nullptr;
            alive.reset();
        }
        Ptr<BaseObject> Get() const;
        explicit operator bool() const { return strong || weak; }
    };

    BaseObject* resolveRoot() const;
    void detach();
    void watch(BaseObject* object, const std::string& property, Hold hold);
    bool isTwoWay() const;

    DependencyObject& target;
    const DependencyProperty& property;
    std::unique_ptr<BindingBase> binding;
    std::vector<std::string> segments;
    std::vector<Link> links;
    Leaf leaf;
    int targetHandler = 0;
    bool updatingTarget = false;
    bool updatingSource = false;
};

} // namespace Xaml
