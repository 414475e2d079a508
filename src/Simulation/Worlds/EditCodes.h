#pragma once

#include <array>
#include <cstdint>

namespace Simulation::Worlds {

// The codes of a brush stroke's method and object, as the edit shader
// ("operations/edit.compute") reads them. The edit controls, the autoplayer
// and the scenario edit costs all name them from here.
enum class EditMethod : std::int32_t {
    Smooth = 0,   // raised cosine around the centre
    Linear = 1,   // a cone
    Flat = 2,     // the whole amount over the whole brush
    Equalise = 3, // towards the stroke's reference height (position.y)
    Random = 4,   // noise from the stroke's seed
    Change = 5,   // the top material becomes the object; heights kept
    Fill = 6,     // raises what lies below the reference height
    Average = 7,  // towards the mean of the neighbours
};

enum class EditObject : std::int32_t {
    Dirt = 0,
    Igneous = 1,   // the rock type codes of the rock properties
    Sandstone = 2,
    Water = 16,
    Lava = 17,     // also starts the lava flow
    ExistingMaterial = 18,
    Rainfall = 19, // a rainfall stroke; never reaches the terrain edit
    Ice = 20,
};

// Every method and object in use, as the autoplayer draws them.
inline constexpr std::array<EditMethod, 8> editMethods{
    EditMethod::Smooth, EditMethod::Linear, EditMethod::Flat,   EditMethod::Equalise,
    EditMethod::Random, EditMethod::Change, EditMethod::Fill,   EditMethod::Average};
inline constexpr std::array<EditObject, 8> editObjects{
    EditObject::Dirt, EditObject::Igneous,          EditObject::Sandstone, EditObject::Water,
    EditObject::Lava, EditObject::ExistingMaterial, EditObject::Rainfall,  EditObject::Ice};

} // namespace Simulation::Worlds
