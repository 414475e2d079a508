#pragma once

// Which properties a view model raised, in order, as "a b c".
#include "Platform/Xaml/Reflection.h"

#include <string>
#include <utility>

namespace SettleTest {

class Raised {
public:
    explicit Raised(Xaml::NotifyPropertyChangedBase& model) {
        model.AddPropertyChangedHandler([this](Xaml::BaseObject&, const std::string& name) {
            names += (names.empty() ? "" : " ") + name;
        });
    }
    std::string take() { return std::exchange(names, {}); }

private:
    std::string names;
};

} // namespace SettleTest
