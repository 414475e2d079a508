/*
 * Joins the records in order, last line feed included; no records give empty text.
 */
#include "Graphics/Shaders/SourceLine.h"

namespace Graphics::Shaders {

std::string joinSource(const Source& source) {
    std::string text;
    for (const auto& record : source) {
        text += record.text;
        text += '\n';
    }
    return text;
}

} // namespace Graphics::Shaders
