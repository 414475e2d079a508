#pragma once

#include "Platform/Xaml/DependencyObject.h"

#include <map>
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

private:
    std::map<std::string, Ptr<BaseObject>> entries;
    std::vector<Ptr<ResourceDictionary>> merged;
};

} // namespace Xaml
