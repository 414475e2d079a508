/*
 * Looks a key up in the own entries first, then depth first through the merged dictionaries.
 */
#include "Platform/Xaml/ResourceDictionary.h"

namespace Xaml {

XAML_IMPLEMENT_TYPE(ResourceDictionary, "ResourceDictionary", &DependencyObject::StaticGetClassType())

BaseObject* ResourceDictionary::Get(const std::string& key) const {
    // An own entry ends the search, even one holding null.
    if (auto found = entries.find(key); found != entries.end())
        return found->second.GetPtr();
    for (auto it = merged.rbegin(); it != merged.rend(); ++it)
        if (BaseObject* found = (*it)->Get(key))
            return found;
    return nullptr;
}

} // namespace Xaml
