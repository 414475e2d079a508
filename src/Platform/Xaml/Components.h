#pragma once

#include "Platform/Xaml/BaseObject.h"
#include "Platform/Xaml/Reflection.h"

#include <functional>
#include <string>

namespace Xaml {

using ComponentFactory = std::function<BaseObject*()>;

// Factories by type name: the loader makes every element, and every root
// named by x:Class, through them. The kit's own classes are always there;
// a registration of the same name takes their place until it is withdrawn.
void RegisterComponent(const std::string& typeName, ComponentFactory factory);
void UnregisterComponent(const std::string& typeName);
bool IsComponentRegistered(const std::string& typeName);
// A new object of the type, or null when nothing is registered under it.
Ptr<BaseObject> CreateComponent(const std::string& typeName);

template <typename T>
void RegisterComponent() {
    RegisterComponent(T::StaticGetClassType().GetName(), [] { return new T(); });
}
template <typename T>
void UnregisterComponent() {
    UnregisterComponent(T::StaticGetClassType().GetName());
}

} // namespace Xaml
