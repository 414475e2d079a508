/*
 * Names vertex attributes by using the Attrib value as an index into one constant table; a value
 * outside the table yields an empty string or "UNKNOWN" instead of a read past its end.
 */
#include "Platform/Kit/geom/Attrib.h"

#include <array>

namespace Kit::geom {

namespace {

struct AttribNames {
    const char* shader;
    const char* readable;
};

// Rows follow the order of the Attrib enumerators: TEX_COORD_1 has value 3 and finds
// "kitTexCoord1". A new enumerator needs its row at the same place, as a missing row still
// compiles and leaves null pointers.
constexpr std::array<AttribNames, attribCount> names{{
    {"kitPosition", "POSITION"},
    {"kitColor", "COLOR"},
    {"kitTexCoord0", "TEX_COORD_0"},
    {"kitTexCoord1", "TEX_COORD_1"},
    {"kitNormal", "NORMAL"},
    {"kitBoneIndex", "BONE_INDEX"},
    {"kitBoneWeight", "BONE_WEIGHT"},
    {"kitCustom0", "CUSTOM_0"},
    {"kitCustom1", "CUSTOM_1"},
    {"kitCustom2", "CUSTOM_2"},
    {"kitCustom3", "CUSTOM_3"},
    {"kitCustom4", "CUSTOM_4"},
    {"kitCustom5", "CUSTOM_5"},
    {"kitCustom6", "CUSTOM_6"},
    {"kitCustom7", "CUSTOM_7"},
    {"kitCustom8", "CUSTOM_8"},
    {"kitCustom9", "CUSTOM_9"},
}};

} // namespace

std::string defaultAttribName(Attrib semantic) {
    const auto index = static_cast<size_t>(semantic);
    return index < names.size() ? names[index].shader : "";
}

std::string attribToString(Attrib semantic) {
    const auto index = static_cast<size_t>(semantic);
    return index < names.size() ? names[index].readable : "UNKNOWN";
}

} // namespace Kit::geom
