/*
 * Keeps the table of classes known by name or by C++ type, and reads and writes properties of
 * objects through it. A class enters the table once through RegisterType and stays for the life of
 * the program. Lookups of properties climb from a class to its bases. GetProperty and SetProperty
 * start from an object's class and try its dependency properties before its reflected ones.
 */
#include "Platform/Xaml/Reflection.h"

#include "Platform/Xaml/Components.h"
#include "Platform/Xaml/DependencyObject.h"

#include <memory>
#include <typeinfo>
#include <unordered_map>

namespace Xaml {

namespace {

// The list owns the classes and the two maps only point at them. Each class is allocated on its
// own, so its address holds when the list grows, and callers may keep references to it.
struct Registry {
    std::vector<std::unique_ptr<TypeClass>> types;
    std::unordered_map<std::string, TypeClass*> byName;
    std::unordered_map<std::type_index, TypeClass*> byType;
};

// Built on first use, so that a type can be registered during static initialisation, whichever
// source file is initialised first.
Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

// The typeid of the dereferenced object is that of its most derived class. The result is null if
// that exact class was not registered, even when a base was.
const TypeClass* BaseObject::GetClassType() const { return Reflection::FindType(typeid(*this)); }

bool TypeClass::IsDescendantOf(const TypeClass* other) const {
    for (const TypeClass* type = this; type; type = type->base)
        if (type == other)
            return true;
    return false;
}

// The nearest class wins, so a property in a derived class hides one of the same name in a base.
// The pointer leads into the class's vector, and adding another property to that class may
// invalidate it.
const TypeProperty* TypeClass::FindProperty(const std::string& property) const {
    for (const TypeClass* type = this; type; type = type->base)
        for (const auto& candidate : type->properties)
            if (candidate.name == property)
                return &candidate;
    return nullptr;
}

const DependencyProperty* TypeClass::FindDependencyProperty(const std::string& property) const {
    for (const TypeClass* type = this; type; type = type->base) {
        const auto found = type->dependencyProperties.find(property);
        if (found != type->dependencyProperties.end())
            return found->second;
    }
    return nullptr;
}

// A second property of the same name on this class replaces the first in the map.
void TypeClass::AddDependencyProperty(const DependencyProperty* property) {
    dependencyProperties[property->GetName()] = property;
}

namespace Reflection {

const TypeClass* FindType(const std::string& name) {
    // The kit's classes announce themselves with their component factories.
    IsComponentRegistered(name);
    const auto found = registry().byName.find(name);
    return found == registry().byName.end() ? nullptr : found->second;
}

const TypeClass* FindType(std::type_index type) {
    const auto found = registry().byType.find(type);
    return found == registry().byType.end() ? nullptr : found->second;
}

const TypeClass& RegisterType(std::type_index type, const std::string& name, const TypeClass* base,
                              const std::function<void(TypeClass&)>& build) {
    auto& r = registry();
    if (auto found = r.byType.find(type); found != r.byType.end())
        return *found->second;
    auto created = std::make_unique<TypeClass>(name, base);
    TypeClass* raw = created.get();
    r.types.push_back(std::move(created));
    // Both maps are filled before build runs, so a build function that asks for its own type finds
    // it instead of registering it again.
    r.byType[type] = raw;
    // Unlike an assignment, emplace leaves an existing entry alone: if two C++ types use one name,
    // the name keeps leading to the first.
    r.byName.emplace(name, raw);
    if (build)
        build(*raw);
    return *raw;
}

// When the result is false, out is left as it was.
bool GetProperty(const BaseObject& object, const std::string& name, Value& out) {
    const TypeClass* type = object.GetClassType();
    if (!type)
        return false;
    if (auto dependency = dynamic_cast<const DependencyObject*>(&object))
        if (auto property = type->FindDependencyProperty(name)) {
            out = dependency->GetValue(*property);
            return true;
        }
    if (auto property = type->FindProperty(name)) {
        out = property->get(object);
        return true;
    }
    return false;
}

bool SetProperty(BaseObject& object, const std::string& name, const Value& value) {
    const TypeClass* type = object.GetClassType();
    if (!type)
        return false;
    if (auto dependency = dynamic_cast<DependencyObject*>(&object))
        if (auto property = type->FindDependencyProperty(name)) {
            dependency->SetValue(*property, value);
            return true;
        }
    // A property without a setter falls through to false, so the caller learns that nothing was
    // written.
    if (auto property = type->FindProperty(name); property && property->set) {
        property->set(object, value);
        return true;
    }
    return false;
}

} // namespace Reflection

} // namespace Xaml
