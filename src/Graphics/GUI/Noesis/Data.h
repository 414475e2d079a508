#pragma once

#include "Platform/Xaml/Reflection.h"

namespace Noesis {

// The base of our view models. Translated texts raise their owner's property
// from outside, so the notification is public here.
class Data : public Xaml::NotifyPropertyChangedBase {
public:
    using Xaml::NotifyPropertyChangedBase::OnPropertyChanged;
};

} // namespace Noesis
