#pragma once

#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Graphics/GUI/Noesis/Data.h"

#include <string>

namespace Graphics::GUI::DHNoesis {

// An entry of a choice list: a translated text ("Text") and the value it
// stands for ("value").
class ListItem : public Noesis::Data {
public:
    ListItem(const std::string& textKey, std::string value);

    const std::string& getText() const { return text.getValue(); }
    const std::string& getValue() const { return value; }
    // Shows the text as given; a change of language leaves it.
    void setLiteralText(const std::string& literal) { text.setLiteral(literal); }

private:
    LocalisedString text;
    std::string value;
};

} // namespace Graphics::GUI::DHNoesis
