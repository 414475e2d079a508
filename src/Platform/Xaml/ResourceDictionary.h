#pragma once

#include "Platform/Xaml/DependencyObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Xaml {

class ResourceDictionary : public DependencyObject {
    XAML_DECLARE_TYPE(ResourceDictionary)
public:
    // The entry of that key, here or in a merged dictionary (the last merged wins); null when missing.
    BaseObject* Get(const std::string& key) const;
    bool Contains(const std::string& key) const { return Get(key) != nullptr; }
    void Add(const std::string& key, const Ptr<BaseObject>& value) { entries[key] = value; }
    void Remove(const std::string& key) { entries.erase(key); }
    size_t Count() const { return entries.size(); }
    void AddMerged(const Ptr<ResourceDictionary>& dictionary) { merged.push_back(dictionary); }
    const std::vector<Ptr<ResourceDictionary>>& GetMergedDictionaries() const { return merged; }

    // Finds this dictionary while it lives without keeping it alive: templates
    // held in a dictionary look their resources up in it, and a strong hold
    // would keep both for ever.
    std::weak_ptr<ResourceDictionary* const> GetWeakHandle() const { return handle; }

private:
    std::shared_ptr<ResourceDictionary* const> handle = std::make_shared<ResourceDictionary* const>(this);
    std::map<std::string, Ptr<BaseObject>> entries;
    std::vector<Ptr<ResourceDictionary>> merged;
};

} // namespace Xaml
