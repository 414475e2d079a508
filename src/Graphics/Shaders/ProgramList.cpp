/*
 * Supplies the list of shader programs to build at start-up and the switch that says whether that
 * build is wanted. Two helpers turn file names into requests, the list is made of these, and the
 * shader manager's precompileAll walks it from front to back, handing the names to getProgram or
 * getComputeProgram by kind. A request can also spell its cache key in the manager's format and a
 * readable name for error reports. The switch stands apart: neither the list nor precompileAll
 * looks at it, so the code that starts the build has to ask.
 */
#include "Graphics/Shaders/ProgramList.h"

namespace Graphics::Shaders {

namespace {

// On until setPrecompileAtStart says otherwise. It is a plain bool without locking, so a write
// must not run alongside a read on another thread.
bool precompileWanted = true;

// A compute request keeps its only file in the vertex field: precompileAll passes that field to
// getComputeProgram, and key() and describe() read it too.
ProgramRequest compute(const char* name) { return {ProgramRequest::Kind::Compute, name, "", ""}; }

// The default is an empty text rather than null, since a string cannot be built from null and
// buildProgram leaves out the geometry stage on geometry.empty().
ProgramRequest render(const char* vertex, const char* fragment, const char* geometry = "") {
    // Filled by position, so the order has to follow the fields of ProgramRequest; two swapped
    // names would still compile and end up as the wrong stages.
    return {ProgramRequest::Kind::Render, vertex, fragment, geometry};
}

} // namespace

// Changes only the answer of precompileAtStart: it starts no build and drops no program, so it has
// to come before the start-up code asks.
void setPrecompileAtStart(bool value) { precompileWanted = value; }
bool precompileAtStart() { return precompileWanted; }

// Must match, character for character, the keys that Manager::getProgram and getComputeProgram
// make for their shared cache; change both sides together.
std::string ProgramRequest::key() const {
    // Tested first because a compute request has empty fragment and geometry names:
    // "operations/ice/flow.glsl" becomes "operations/ice/flow.glsl__compute", where the render
    // form would end in eight underscores and match no compute entry of the cache.
    if (kind == Kind::Compute)
        return vertex + "__compute";
    // The second separator stays even without a geometry file, as in getProgram: "default.vert"
    // with "default.frag" gives "default.vert____default.frag____".
    return vertex + "____" + fragment + "____" + geometry;
}

// precompileAll puts this text into the exception that names the program which failed. It is meant
// for reading; lookups need key().
std::string ProgramRequest::describe() const {
    if (kind == Kind::Compute)
        return vertex;
    // An empty geometry name is left out together with its space, so the text does not end in a
    // blank.
    return geometry.empty() ? vertex + " " + fragment : vertex + " " + fragment + " " + geometry;
}

// The order interleaves compute and render programs the way the game first
// meets them. Two render entries repeat earlier ones on purpose: the passes
// that ask for them come later in the start-up order, and a repeat is served
// from the cache without building anything.
const std::vector<ProgramRequest>& precompiledPrograms() {
    // Paths are relative to "shaders/", which the manager puts in front. The cache key covers all
    // the stages, so each combination needs its own entry even when it shares a vertex file with
    // others. A combination absent here is built on its first request, and once precompileAll has
    // finished, that load trips the assertion in Manager::expand. An entry that fails to build
    // ends the pass, leaving those after it unbuilt. precompileAll passes no attribute bindings,
    // so a later getProgram for the same files gets the cached program and its own bindings are
    // ignored.
    static const std::vector<ProgramRequest> list{
        compute("operations/compute_test.glsl"),
        compute("operations/unsigned_compute_test.glsl"),
        render("shader_test.vert", "shader_test.frag", "shader_test.geom"),
        render("operations/default.vert", "operations/test.frag"),
        compute("operations/water/flow_step1.glsl"),
        compute("operations/water/flow_step2.glsl"),
        compute("operations/water/flow_step3.glsl"),
        compute("operations/calculate_lighting.glsl"),
        // The lighting store switches to this one when its debug view is chosen.
        compute("operations/calculate_lighting_debug.glsl"),
        render("operations/default.vert", "operations/water/max_update.frag"),
        render("operations/default.vert", "operations/plants/calculate_biodiversity.frag"),
        render("operations/default.vert", "operations/water/calculate_coastline.frag"),
        render("operations/default.vert", "operations/collision/calculate.frag"),
        compute("operations/calculate_shadows.glsl"),
        compute("operations/water/calculate_offset.glsl"),
        render("operations/default.vert", "operations/water/calculate_river_length.frag"),
        compute("operations/calculate_rock_depths.glsl"),
        compute("operations/water/calculate_rock_properties.glsl"),
        compute("operations/edit.compute"),
        render("operations/default.vert", "operations/plants/animals.frag"),
        render("operations/default.vert", "operations/generate_generic.frag"),
        compute("operations/plants/calculate_plants.glsl"),
        compute("operations/lava/flow_step1.glsl"),
        compute("operations/lava/flow_step2.glsl"),
        compute("operations/ice/flow.glsl"),
        compute("operations/ice/setup.glsl"),
        compute("operations/ice/rest_check.glsl"),
        compute("operations/ice/rest_groups.glsl"),
        render("operations/default.vert", "operations/set_float.frag"),
        render("operations/default.vert", "operations/set_unsigned.frag"),
        render("operations/default.vert", "operations/set_float.frag"),
        render("operations/default.vert", "operations/water/max_reset.frag"),
        render("operations/default.vert", "operations/water/max_update.frag"),
        render("operations/default.vert", "operations/water/set_value.frag"),
        render("operations/default.vert", "map_reduce/copy.frag"),
        render("operations/default.vert", "map_reduce/copyx2.frag"),
        render("operations/default.vert", "map_reduce/copyx3.frag"),
        render("operations/default.vert", "map_reduce/copyx4.frag"),
        render("map_reduce/map.vert", "map_reduce/max_map.frag"),
        render("map_reduce/reduce.vert", "map_reduce/max_reduce.frag"),
        render("map_reduce/map.vert", "map_reduce/sum_map.frag"),
        render("map_reduce/reduce.vert", "map_reduce/sum_reduce.frag"),
        render("map_reduce/map.vert", "map_reduce/sum_mapx2.frag"),
        render("map_reduce/reduce.vert", "map_reduce/sum_reducex2.frag"),
        render("map_reduce/map.vert", "map_reduce/sum_mapx3.frag"),
        render("map_reduce/reduce.vert", "map_reduce/sum_reducex3.frag"),
        render("map_reduce/map.vert", "map_reduce/sum_mapx4.frag"),
        render("map_reduce/reduce.vert", "map_reduce/sum_reducex4.frag"),
        compute("operations/plants/trees.glsl"),
        compute("operations/plants/shrubs.glsl"),
        compute("operations/plants/calculate_biomes.glsl"),
        compute("operations/water/copy_rainfall.glsl"),
        compute("operations/water/edit_rainfall.glsl"),
        compute("operations/water/set_rainfall.glsl"),
        compute("operations/calculate_land_height.glsl"),
        compute("operations/calculate_land_normals.glsl"),
        compute("operations/calculate_temperature.glsl"),
        compute("operations/calculate_temperature_seasons.glsl"),
        render("models/extra.vert", "models/extra.frag"),
        render("models/instanced_pillar.vert", "models/instanced_pillar.frag"),
        render("models/instanced_animations.vert", "models/instanced_animations.frag"),
        render("models/instanced.vert", "models/instanced.frag"),
        render("models/instanced.vert", "models/instanced_alpha.frag"),
        render("models/instanced_biomes.vert", "models/instanced_biomes.frag"),
        render("asset_render/model.vert", "asset_render/model_colour.frag"),
        render("asset_render/model.vert", "asset_render/model_normals.frag"),
        render("default.vert", "asset_render/packer_colour.frag"),
        render("default.vert", "asset_render/packer_normals.frag"),
        compute("asset_render/colour_bleeding.glsl"),
        render("meshes/map_side.vert", "meshes/map_side.frag"),
        render("meshes/land.vert", "meshes/land.frag"),
        render("meshes/land_opt.vert", "meshes/land_opt.frag"),
        compute("meshes/cell_diagonals.glsl"),
        compute("meshes/biomes/square_counts.glsl"),
        compute("meshes/biomes/plant_cards.glsl"),
        compute("meshes/biomes/card_bounds.glsl"),
        compute("meshes/biomes/atlas_levels.glsl"),
        render("meshes/biomes/trees.vert", "meshes/biomes/biome.frag", "meshes/biomes/biome.geom"),
        render("meshes/biomes/trees.vert", "meshes/biomes/biome_multiview.frag", "meshes/biomes/biome_multiview.geom"),
        render("meshes/biomes/shrubs.vert", "meshes/biomes/biome.frag", "meshes/biomes/biome.geom"),
        render("meshes/biomes/shrubs.vert", "meshes/biomes/biome_multiview.frag", "meshes/biomes/biome_multiview.geom"),
        render("meshes/biomes/trees_among_models.vert", "meshes/biomes/biome.frag", "meshes/biomes/biome.geom"),
        render("meshes/biomes/trees_among_models.vert", "meshes/biomes/biome_multiview.frag",
               "meshes/biomes/biome_multiview.geom"),
        render("meshes/biomes/shrubs_among_models.vert", "meshes/biomes/biome.frag", "meshes/biomes/biome.geom"),
        render("meshes/biomes/shrubs_among_models.vert", "meshes/biomes/biome_multiview.frag",
               "meshes/biomes/biome_multiview.geom"),
        render("meshes/biomes/captured_cards.vert", "meshes/biomes/biome.frag", "meshes/biomes/captured_cards.geom"),
        render("meshes/biomes/captured_cards_multiview.vert", "meshes/biomes/biome_multiview.frag",
               "meshes/biomes/captured_cards_multiview.geom"),
        render("meshes/biomes/grass.vert", "meshes/biomes/grass.frag"),
        render("meshes/collision.vert", "meshes/collision.frag", "meshes/collision.geom"),
        render("meshes/collision_water.vert", "meshes/collision_water.frag"),
        render("meshes/density.vert", "meshes/density.frag"),
        render("meshes/lava.vert", "meshes/lava.frag"),
        compute("meshes/lava_marks.glsl"),
        render("meshes/numerical.vert", "meshes/numerical.frag", "meshes/numerical.geom"),
        render("meshes/water.vert", "meshes/water.frag"),
        compute("meshes/water_wetness.glsl"),
        render("meshes/ice.vert", "meshes/ice.frag"),
        render("meshes/path.vert", "meshes/path.frag"),
        render("meshes/shader_mesh/vert.vert", "meshes/shader_mesh/topo.frag"),
        render("meshes/shader_mesh/vert.vert", "meshes/shader_mesh/highlight_area.frag"),
        render("meshes/shader_mesh/vert.vert", "meshes/shader_mesh/rainfall.frag"),
        render("meshes/shader_mesh/vert.vert", "meshes/shader_mesh/groundwater.frag"),
        render("meshes/shader_mesh/vert.vert", "meshes/shader_mesh/texture.frag"),
        render("default.vert", "default.frag"),
        render("gui/campaign_highlight.vert", "gui/campaign_highlight.frag"),
        render("gui/temperature_dial.vert", "gui/temperature_dial.frag"),
        render("default.vert", "passes/heightmap_preview.frag"),
        render("default.vert", "passes/heightmap_process.frag"),
        render("default.vert", "passes/average_colour.frag"),
        render("passes/background.vert", "passes/background.frag"),
        render("game.vert", "game.frag"),
        render("game.vert", "passes/topographic.frag"),
        render("game.vert", "passes/rainfall.frag"),
        // The ground's two passes: its points, and the near and the distant
        // ground's shading from them.
        render("meshes/land.vert", "meshes/land_points.frag"),
        render("default.vert", "meshes/land_near_points.frag"),
        render("default.vert", "meshes/land_distant_points.frag"),
        // The far forests' canopy, reduced from the trees for the land, and
        // the plants' pictures it takes their colours from.
        render("default.vert", "meshes/biomes/tree_pictures.frag"),
        render("default.vert", "meshes/biomes/tree_canopy.frag"),
    };
    // The list is made on the first call and lives until the process exits, so callers may keep
    // the reference.
    return list;
}

} // namespace Graphics::Shaders
