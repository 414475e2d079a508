#pragma once

#include "Graphics/GUI/Noesis/Data.h"

#include <string>

namespace Noesis {

// A text shown plain or drawn attention to; each part raises its property
// only when it changes.
class HighlightString : public Data {
public:
    explicit HighlightString(std::string value = {}, bool highlighted = false);

    const std::string& getValue() const { return value; }
    bool isHighlighted() const { return highlighted; }
    void setValue(const std::string& text);
    void setHighlighted(bool flag);
    void assign(const HighlightString& other);

private:
    std::string value;
    bool highlighted;
};

} // namespace Noesis
