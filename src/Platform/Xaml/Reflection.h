#pragma once

#include "Platform/Xaml/Handlers.h"
#include "Platform/Xaml/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace Xaml {

class DependencyProperty;

struct TypeProperty {
    std::string name;
    std::function<Value(const BaseObject&)> get;
    // Empty for a read-only property.
    std::function<void(BaseObject&, const Value&)> set;
};

// A class known by name: its base, its reflected properties and (for kit
// classes) its dependency properties.
class TypeClass {
public:
    TypeClass(std::string name, const TypeClass* base) : name(std::move(name)), base(base) {}

    const std::string& GetName() const { return name; }
    const TypeClass* GetBase() const { return base; }
    bool IsDescendantOf(const TypeClass* other) const;

    const TypeProperty* FindProperty(const std::string& property) const;
    const DependencyProperty* FindDependencyProperty(const std::string& property) const;

    void AddProperty(TypeProperty property) { properties.push_back(std::move(property)); }
    void AddDependencyProperty(const DependencyProperty* property);
    const std::vector<TypeProperty>& GetProperties() const { return properties; }

private:
    std::string name;
    const TypeClass* base;
    std::vector<TypeProperty> properties;
    std::map<std::string, const DependencyProperty*> dependencyProperties;
};

template <typename T>
class TypeClassBuilder {
public:
    explicit TypeClassBuilder(TypeClass& type) : type(type) {}

    // A getter with an optional setter.
    template <typename R>
    void AddProperty(const std::string& name, R (T::*getter)() const, void (T::*setter)(R) = nullptr) {
        TypeProperty property{name, [getter](const BaseObject& o) { return toValue((static_cast<const T&>(o).*getter)()); }, {}};
        if (setter)
            property.set = [setter](BaseObject& o, const Value& v) { (static_cast<T&>(o).*setter)(fromValue<R>(v)); };
        type.AddProperty(std::move(property));
    }
    template <typename R>
    void AddProperty(const std::string& name, const R& (T::*getter)() const, void (T::*setter)(const R&) = nullptr) {
        TypeProperty property{name, [getter](const BaseObject& o) { return toValue((static_cast<const T&>(o).*getter)()); }, {}};
        if (setter)
            property.set = [setter](BaseObject& o, const Value& v) { (static_cast<T&>(o).*setter)(fromValue<R>(v)); };
        type.AddProperty(std::move(property));
    }
    // A member read and written in place.
    template <typename R>
    void AddProperty(const std::string& name, R T::*member) {
        type.AddProperty({name, [member](const BaseObject& o) { return toValue(static_cast<const T&>(o).*member); },
                          [member](BaseObject& o, const Value& v) { static_cast<T&>(o).*member = fromValue<R>(v); }});
    }

private:
    TypeClass& type;
};

namespace Reflection {

const TypeClass* FindType(const std::string& name);
const TypeClass* FindType(std::type_index type);

// Registers a class under a name, once; later calls return the first.
const TypeClass& RegisterType(std::type_index type, const std::string& name, const TypeClass* base,
                              const std::function<void(TypeClass&)>& build);

template <typename T>
const TypeClass& RegisterType(const std::string& name, const std::function<void(TypeClassBuilder<T>&)>& build,
                              const TypeClass* base = nullptr) {
    return RegisterType(typeid(T), name, base, [&build](TypeClass& type) {
        TypeClassBuilder<T> builder(type);
        if (build)
            build(builder);
    });
}

// A property of any object by name: a dependency property when the object is
// a kit object that has one, else a reflected property.
bool GetProperty(const BaseObject& object, const std::string& name, Value& out);
bool SetProperty(BaseObject& object, const std::string& name, const Value& value);

} // namespace Reflection

// Declares a kit class's reflected type; the matching XAML_IMPLEMENT_TYPE
// goes in its source file.
#define XAML_DECLARE_TYPE(Class)                                                                                 \
public:                                                                                                          \
    static const ::Xaml::TypeClass& StaticGetClassType();                                                        \
    const ::Xaml::TypeClass* GetClassType() const override { return &StaticGetClassType(); }

#define XAML_IMPLEMENT_TYPE(Class, Name, BaseType)                                                               \
    const ::Xaml::TypeClass& Class::StaticGetClassType() {                                                       \
        static const ::Xaml::TypeClass& type =                                                                   \
            ::Xaml::Reflection::RegisterType(typeid(Class), Name, BaseType, nullptr);                            \
        return type;                                                                                             \
    }

// Raises property changes so that bound elements re-read; view models derive
// from it.
class NotifyPropertyChangedBase : public BaseObject {
public:
    using Handler = std::function<void(BaseObject& sender, const std::string& property)>;

    int AddPropertyChangedHandler(Handler handler) { return handlers.Add(std::move(handler)); }
    void RemovePropertyChangedHandler(int id) { handlers.Remove(id); }

protected:
    void OnPropertyChanged(const std::string& property) { handlers.Call(*this, property); }

private:
    HandlerList<BaseObject&, const std::string&> handlers;
};

} // namespace Xaml
