#pragma once

#include "Platform/Xaml/Reflection.h"

#include <string>

namespace Games::Components::Credits {

// One headed block of the credits; it never changes once made.
class CreditsEntry : public Xaml::NotifyPropertyChangedBase {
public:
    CreditsEntry(std::string title, std::string name);

    const std::string& getTitle() const { return title; }
    // The block's names, one per line.
    const std::string& getName() const { return name; }

private:
    std::string title;
    std::string name;
};

} // namespace Games::Components::Credits
