#pragma once

#include <string>

namespace Kit::geom {

// What a vertex attribute means. A program binds each semantic it uses to an
// attribute name; meshes lay their buffers out by semantic.
enum class Attrib {
    POSITION,
    COLOR,
    TEX_COORD_0,
    TEX_COORD_1,
    NORMAL,
    BONE_INDEX,
    BONE_WEIGHT,
    CUSTOM_0,
    CUSTOM_1,
    CUSTOM_2,
    CUSTOM_3,
    CUSTOM_4,
    CUSTOM_5,
    CUSTOM_6,
    CUSTOM_7,
    CUSTOM_8,
    CUSTOM_9,
    NUM_ATTRIBS
};

constexpr int attribCount = static_cast<int>(Attrib::NUM_ATTRIBS);

// The attribute name a program gets for a semantic when it names none of its
// own, e.g. "kitPosition", "kitTexCoord0", "kitCustom3".
std::string defaultAttribName(Attrib semantic);
// A readable name for messages: "POSITION", "CUSTOM_3".
std::string attribToString(Attrib semantic);

enum class Primitive { POINTS, LINES, LINE_STRIP, TRIANGLES, TRIANGLE_STRIP, TRIANGLE_FAN };

} // namespace Kit::geom
