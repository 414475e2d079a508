#pragma once

#include <cstdint>
#include <utility>

namespace Xaml {

class TypeClass;

// Kit objects are shared by counted references, so an element, a view model
// and a binding can all hold the same object without an owner among them.
class BaseObject {
public:
    BaseObject() = default;
    BaseObject(const BaseObject&) = delete;
    BaseObject& operator=(const BaseObject&) = delete;
    virtual ~BaseObject() = default;

    void AddReference() const { ++references; }
    // Deletes the object when the last reference goes; returns the count left.
    int32_t Release() const {
        const int32_t left = --references;
        if (left == 0)
            delete this;
        return left;
    }
    int32_t GetNumReferences() const { return references; }
    // Gives back a reference taken to shield an object nobody holds yet (a
    // control loading its own XAML in its constructor); never deletes.
    void ReleaseShield() const { --references; }

    // The reflected class of the object: its own for kit classes, the
    // registered one for view models, none for anything unregistered.
    virtual const TypeClass* GetClassType() const;

private:
    mutable int32_t references = 0;
};

// A counted handle; a fresh object starts at zero references, so the first
// handle owns it.
template <typename T>
class Ptr {
public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    Ptr(T* object) : object(object) { retain(); }
    Ptr(const Ptr& other) : object(other.object) { retain(); }
    Ptr(Ptr&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    template <typename U>
    Ptr(const Ptr<U>& other) : object(other.GetPtr()) { retain(); }
    ~Ptr() { drop(); }

    Ptr& operator=(const Ptr& other) {
        if (other.object != object) {
            other.retain();
            drop();
            object = other.object;
        }
        return *this;
    }
    Ptr& operator=(Ptr&& other) noexcept {
        if (this != &other) {
            drop();
            object = std::exchange(other.object, nullptr);
        }
        return *this;
    }

    T* GetPtr() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }
    void Reset() { drop(); object = nullptr; }

    friend bool operator==(const Ptr& a, const Ptr& b) { return a.object == b.object; }

private:
    void retain() const {
        if (object)
            object->AddReference();
    }
    void drop() {
        if (object)
            object->Release();
    }

    T* object = nullptr;
};

// Holds an object through a call that may drop its last other reference. An
// object nobody holds yet (still being set up) is left alone: taking and
// dropping a first reference would delete it.
template <typename T>
Ptr<T> KeepAlive(T* object) {
    return Ptr<T>(object && object->GetNumReferences() > 0 ? object : nullptr);
}

template <typename T, typename... Args>
Ptr<T> MakePtr(Args&&... args) {
    return Ptr<T>(new T(std::forward<Args>(args)...));
}

// A checked downcast of a handle; empty when the object is of another class.
template <typename T, typename U>
Ptr<T> DynamicPtrCast(const Ptr<U>& from) {
    return Ptr<T>(dynamic_cast<T*>(from.GetPtr()));
}

template <typename T>
T* DynamicCast(BaseObject* object) {
    return dynamic_cast<T*>(object);
}

} // namespace Xaml
