/*
 * A list that tells its followers about each change, so that an items control can keep up without
 * knowing the item class. ObservableCollection changes its vector first and raises the change
 * afterwards, so a handler that reads Count or GetItem sees the new state. Indexes outside the
 * list are ignored by the changing methods and give null when read.
 */
#pragma once

#include "Platform/Xaml/BaseObject.h"
#include "Platform/Xaml/Handlers.h"

#include <cstddef>
#include <vector>

namespace Xaml {

enum class CollectionAction { Add, Remove, Replace, Reset };

struct CollectionChange {
    CollectionAction action;
    // Where the change took place; -1 for Reset, which concerns the whole list.
    int index;
};

// What an items control sees of a bound list, whatever its item class.
class BaseCollection : public BaseObject {
public:
    virtual int Count() const = 0;
    virtual BaseObject* GetItem(int index) const = 0;

    int AddCollectionChangedHandler(std::function<void(const CollectionChange&)> handler) {
        return changed.Add(std::move(handler));
    }
    // Takes the id that AddCollectionChangedHandler returned.
    void RemoveCollectionChangedHandler(int id) { changed.Remove(id); }

protected:
    void RaiseChanged(CollectionAction action, int index) { changed.Call(CollectionChange{action, index}); }

private:
    HandlerList<const CollectionChange&> changed;
};

// A list whose changes bound items controls follow.
template <typename T>
class ObservableCollection : public BaseCollection {
public:
    int Count() const override { return static_cast<int>(items.size()); }
    BaseObject* GetItem(int index) const override { return Get(index); }
    T* Get(int index) const {
        return index >= 0 && index < Count() ? items[static_cast<size_t>(index)].GetPtr() : nullptr;
    }

    int Add(const Ptr<T>& item) {
        items.push_back(item);
        RaiseChanged(CollectionAction::Add, Count() - 1);
        return Count() - 1;
    }
    void Insert(int index, const Ptr<T>& item) {
        // Index Count() is allowed here and appends, whereas Set and RemoveAt need an existing
        // item.
        if (index < 0 || index > Count())
            return;
        items.insert(items.begin() + index, item);
        RaiseChanged(CollectionAction::Add, index);
    }
    void Set(int index, const Ptr<T>& item) {
        if (index < 0 || index >= Count())
            return;
        items[static_cast<size_t>(index)] = item;
        RaiseChanged(CollectionAction::Replace, index);
    }
    void RemoveAt(int index) {
        if (index < 0 || index >= Count())
            return;
        items.erase(items.begin() + index);
        // The item has already left, so GetItem(index) now gives the one that followed it, or null
        // at the end.
        RaiseChanged(CollectionAction::Remove, index);
    }
    bool Remove(const T* item) {
        // Compares pointers, and removes only the first entry when an object is listed twice.
        const int index = IndexOf(item);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }
    int IndexOf(const T* item) const {
        for (int i = 0; i < Count(); ++i)
            if (items[static_cast<size_t>(i)].GetPtr() == item)
                return i;
        return -1;
    }
    void Clear() {
        items.clear();
        RaiseChanged(CollectionAction::Reset, -1);
    }

private:
    std::vector<Ptr<T>> items;
};

} // namespace Xaml
