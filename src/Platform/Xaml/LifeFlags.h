#pragma once

#include <memory>

namespace Xaml {

class DependencyObject;

// A flag per object that stays true while the object lives. A reference that
// must not keep its object alive (a binding to an element found by name,
// which may be an ancestor owning the binding's target) keeps the flag beside
// a plain pointer and checks it before use.
std::shared_ptr<const bool> LifeFlagOf(const DependencyObject& object);
// Called first in the object's destructor: from here on the flag reads false.
void EndLifeOf(const DependencyObject& object);

} // namespace Xaml
