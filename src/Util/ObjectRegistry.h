#pragma once

#include "Util/Assert.h"
#include "Util/Exception.h"
#include "Util/OS.h"

#include <typeindex>
#include <unordered_map>

namespace Util {

// Base of everything a registry can hold.
class Object {
public:
    virtual ~Object() = default;
};

// Lets a game mode's components find its long-lived objects by class. It owns
// nothing; an object of a class already registered is ignored (the first stays).
class ObjectRegistry {
public:
    template <typename T>
    void add(T* object) {
        objects.emplace(std::type_index(typeid(T)), object);
    }

    // Null when nothing is registered under T.
    template <typename T>
    T* find() const {
        const auto found = objects.find(std::type_index(typeid(T)));
        if (found == objects.end())
            return nullptr;
        T* object = dynamic_cast<T*>(found->second);
        assertTrue(object != nullptr, "object registry cast to wrong type", __FILE__, __LINE__);
        return object;
    }

    // Throws ObjectNotFound when nothing is registered under T.
    template <typename T>
    T& get() const {
        T* object = find<T>();
        if (!object)
            throw ObjectNotFound(OS::typeName(typeid(T)));
        return *object;
    }

private:
    std::unordered_map<std::type_index, Object*> objects;
};

} // namespace Util
