#pragma once

#include "Graphics/GUI/Noesis/Data.h"

#include <string>

namespace Games::Components::Settings {

// A choice of a number shown as its own text ("1%", "125%").
class FloatOption : public Noesis::Data {
public:
    FloatOption(std::string text, float value);

    const std::string& getText() const { return text; }
    float getValue() const { return value; }

private:
    std::string text;
    float value;
};

} // namespace Games::Components::Settings
