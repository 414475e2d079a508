// The uniforms every water pass receives, in the order the program sends
// them; their start values and the developer labels live with the program's
// water parameters. Included once by each pass, after its #version line.

layout(local_size_x = 8, local_size_y = 8) in;

uniform int step_count;
uniform ivec2 DATA_OFFSET;
uniform ivec2 water_size;

uniform float THERMAL_EROSION_CUTOFF;
uniform float THERMAL_EROSION_SPEED;
uniform float TIMESTEP;
uniform float SEDIMENT_CAPACITY;
uniform float DEPOSIT_AMOUNT;
uniform float EROSION_AMOUNT;
uniform float WATER_EROSION_MULTIPLIER;
uniform float WATER_DEPOSIT_MULTIPLIER;
uniform float SIMULATION_SPEED;
uniform float FLOW_PERCENT;
uniform float SLOPE_OFFSET;
uniform float RIVER_THRESHOLD;
uniform float WATER_LOWER_LIMIT;
uniform float ONE_DIRECTION_BIAS;
uniform float OCEAN_DEPOSIT_MULTIPLIER;
uniform float EVAPORATION;
uniform float WAVE_EROSION;
uniform float FLOOD_HEIGHT_MULTIPLIER;
uniform float FLOOD_DEPOSITION_MULTIPLIER;
uniform float FLOOD_DEPOSIT_AMOUNT;
uniform float FLOOD_IDEAL_SLOPE;
uniform float FLOOD_SLOPE_EXPONENT;
uniform float FLOOD_SLOPE_DEPOSIT_LIMIT;
uniform bool DISPLAY_FLOOD;
uniform float DIRT_EROSION_SLOPE_MODIFIER;
uniform float NON_RIVER_EROSION_MULTIPLIER;
uniform float OCEAN_DISCONNECTED_FLOOD_DEPOSIT_RATIO;
uniform float RAINFALL_NORMALISED_TO_SIM_CONVERSION;
uniform float GROUNDWATER_DIFFUSE_RATE;
uniform float GROUNDWATER_WATER_SOAK_RATE;
uniform float GROUNDWATER_WATER_SOAK_REMOVED;
uniform float GROUNDWATER_WATER_SOAK_LIMIT;
uniform float GROUNDWATER_DRY_RATE;

uniform bool WRITE_DEBUG;

uniform float DIRT_REGULAR_EROSION_SPEED;
uniform float DIRT_THERMAL_EROSION_CUTOFF;
uniform float DIRT_ROCK_EROSION_SPEED;
uniform float DIRT_ROCK_EROSION_CUTOFF;
uniform float DIRT_CHEMICAL_EROSION_SPEED;
uniform float SANDSTONE_REGULAR_EROSION_SPEED;
uniform float SANDSTONE_THERMAL_EROSION_CUTOFF;
uniform float SANDSTONE_ROCK_EROSION_SPEED;
uniform float SANDSTONE_ROCK_EROSION_CUTOFF;
uniform float SANDSTONE_CHEMICAL_EROSION_SPEED;
uniform float IGNEOUS_REGULAR_EROSION_SPEED;
uniform float IGNEOUS_THERMAL_EROSION_CUTOFF;
uniform float IGNEOUS_ROCK_EROSION_SPEED;
uniform float IGNEOUS_ROCK_EROSION_CUTOFF;
uniform float IGNEOUS_CHEMICAL_EROSION_SPEED;
uniform float SLATE_REGULAR_EROSION_SPEED;
uniform float SLATE_THERMAL_EROSION_CUTOFF;
uniform float SLATE_ROCK_EROSION_SPEED;
uniform float SLATE_ROCK_EROSION_CUTOFF;
uniform float SLATE_CHEMICAL_EROSION_SPEED;
