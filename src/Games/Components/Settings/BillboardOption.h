#pragma once

#include "Graphics/GUI/Noesis/Data.h"

#include <string>

namespace Games::Components::Settings {

// A number of billboard views the plant renderer blends (1 to 3).
class BillboardOption : public Noesis::Data {
public:
    explicit BillboardOption(int value);

    const std::string& getText() const { return text; }
    int getValue() const { return value; }

private:
    std::string text;
    int value;
};

} // namespace Games::Components::Settings
