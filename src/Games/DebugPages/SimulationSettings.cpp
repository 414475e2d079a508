/*
 * Shows drag fields and checkboxes that write straight into the simulation's shared rock types and
 * parameters, with no apply step in between. Much of the code is data: a table row names a field
 * through a pointer to member and generic code draws it, so a further parameter usually takes just
 * one more row. draw() goes through the rocks first and then through the sections, and draws only
 * what lies in open tree nodes. drawControl() notes a field's value before its widget can change
 * it, and tooltip() prints the noted value as the default.
 */
#include "Games/DebugPages/SimulationSettings.h"

#include "Simulation/Data/Layers/RockType.h"
#include "Simulation/Data/SimulationParameters.h"

#include <imgui.h>

#include <map>
#include <variant>
#include <vector>

namespace Graphics::GUI::Interfaces::Debug {

namespace {

using Parameters = Simulation::Data::SimulationParameters;
using Simulation::Data::Layers::RockType;

// One row of a section: a heading, or a control bound to a parameter.
struct Control {
    // Doubles as the ImGui id of the widget, so it has to be unique within its section. The same
    // label in two sections does not clash, because each open tree node gives its contents an id
    // scope of their own.
    const char* label;
    // The pointer to member names a field without naming an object; drawControl applies it to the
    // parameters it is given. The alternative held also chooses the widget: none for a heading, a
    // drag field for a float, a checkbox for a bool.
    std::variant<std::monostate, float Parameters::*, bool Parameters::*> value;
    // Change per pixel of dragging: at 0.01, a drag of 50 pixels moves the value by 0.5. Like the
    // limits and the format below, it is used for floats only.
    float speed = 0;
    // ImGui applies the limits to a drag only when the minimum lies below the maximum. Equal
    // values, such as the two zeros set here, mean no limit.
    float minimum = 0;
    float maximum = 0;
    // ImGui rounds a dragged value to the decimals shown, so the format must be fine enough for
    // the speed. A speed of 0.00001 goes with %.5f; with %.2f the value could only move in steps
    // of 0.01.
    const char* format = nullptr;
    // Its placeholder prints the value the control showed when first drawn.
    const char* tooltip = nullptr;
    // The tooltip's first placeholder is the current value, its second the first-drawn one.
    bool tooltipShowsCurrent = false;
};

struct Section {
    const char* node;
    // Drawn in the order listed, so a heading stands above the rows that follow it.
    std::vector<Control> controls;
};

// The empty alternative marks the row as plain text. The other fields keep their defaults, and
// drawControl does not read them.
Control heading(const char* text) { return {text, std::monostate{}}; }

// Built on the first call and kept for the rest of the process, so later draws only walk through
// it.
const std::vector<Section>& sections() {
    using P = Parameters;
    // The values of a row follow the fields of Control: label, field, speed, minimum, maximum,
    // format, tooltip, flag. The first Flow Percent row thus moves by 0.01 per pixel between 0 and
    // 1 and shows two decimals. Tooltips are printf formats: a literal percent sign is written
    // twice, and placeholders must be floating-point ones, since doubles are passed. A tooltip
    // without a placeholder also works, because surplus arguments are ignored, and a row may end
    // early and have no tooltip.
    static const std::vector<Section> table{
        {"Flow",
         {
             heading("General Properties"),
             {"Flow Percent", &P::flowPercent, 0.01f, 0.0f, 1.0f, "%.2f",
              "The influence from the previous step on the amount of water flowing between any two cells.\n"
              "E.g. 0.95 means at each step, the flow rate is 95%% what it what the previous step and 5%% the new "
              "step.\nLower values cause water to flow much quicker, but reduce stability of the simulation.\n"
              "Default value is %.2f"},
             {"One Direction Bias", &P::oneDirectionBias, 0.1f, 0.0f, 1000.0f, "%.2f",
              "The simulation will prioritise water flowing a single direction from a cell rather than all possible "
              "directions.\nIf the height difference between the lowest neighbour and the second lowest neighbour "
              "is x, and the \namount of water in the cell is y, then water will choose to flow to only a single "
              "neighbour when \nx * [One Direction Bias] < y.\nThe default value for this is %.2f"},
             heading("Erosion Properties"),
             {"Thermal Erosion", &P::thermalErosionSpeed, 0.005f, 0.0f, 0.25f, "%.3f",
              "The percentage of the difference between two cells' height more than the maximum slope allowed that "
              "will be eroded each step.\nDefault value is %.2f"},
             {"Water Erosion Speed", &P::waterErosionMultiplier, 0.1f, 0.0f, 100.0f, "%.3f",
              "Global multiplier for the speed of water erosion.\nThis affects the rate dirt/rock is removed, but "
              "nothing else- e.g. with a multiplier of 2, there isn't twice the sediment produced.\nThis allows "
              "tuning the rate that features erode without affecting how the rest of the simulation behaves"},
             {"Water Deposit Speed", &P::waterDepositMultiplier, 0.01f, 0.0f, 100.0f, "%.3f",
              "Global multiplier for the speed of sediment deposition.\nThis affects the rate dirt is added, but "
              "nothing else- e.g. a multiplier of 2 doesn't remove twice the sediment.\nThis allows tuning the rate "
              "that dirt is deposited without affecting how the rest of the simulation behaves"},
             {"Rock Erosion Ticks", &P::rockErosionTicks, 1.0f, 1.0f, 100000000.0f, "%.3f",
              "Average simulation ticks it takes rock to erode\nDefault value is %.2f"},
             {"Deposit Amount", &P::depositAmount, 0.0001f, 0.0f, 0.1f, "%.4f",
              "Base value for how much sediment is deposited each step when sediment exceeds sediment capacity.\n"
              "Default value is %.2f"},
             {"Erosion Amount", &P::erosionAmount, 0.0001f, 0.0f, 0.1f, "%.4f",
              "Base value for how much sediment is eroded each step when sediment is less than sediment capacity.\n"
              "Default value is %.4f"},
             {"Rain Amount", &P::rainfallNormalisedToSimConversion, 0.00001f, 0.00001f, 0.0005f, "%.5f",
              "The amount of rain that gets added to the simulation.  This is multiplied by the value in the "
              "rainfall map each tick.\nSince rain is the only regular way water is added to the simulation, this "
              "effectively controls the amount of water present.\nDefault value is %.5f"},
             {"Evaporation Amount", &P::evaporation, 0.1f, 0.0f, 10.0f, "%.1f",
              "How much water is removed per tick from areas where water is visible.\nThis is relative to the "
              "normalised to simulation water conversion rate, so changing that doesn't require changing "
              "evaporation.\nDefault value is %.1f"},
             {"Sediment Capacity", &P::sedimentCapacity, 1.0f, 0.0f, 10000.0f, "%.0f",
              "Base value for how much sediment water can carry.\nDefault value is %.4f"},
             {"Ocean Deposit Multiplier", &P::oceanDepositMultiplier, 0.01f, 0.0f, 10.0f, "%.2f",
              "Global multiplier for how fast sediment deposits when the land height is less than 0.\n"
              "Default value is %.2f"},
             {"Sand Erosion", &P::waveErosion, 0.000001f, 0.0f, 0.01f, "%.6f",
              "How much sand is eroded away each step.\nDefault value is %.6f"},
             {"Non river erosion Multiplier", &P::nonRiverErosionMultiplier, 0.1f, 0.0f, 100.0f, "%.1f",
              "Erosion multiplier for areas that do not have rivers flowing over them.\nThis is a hack to increase "
              "global erosion rates to allow higher timesteps without affecting the stability of the simulation.\n"
              "Default value is %.1f"},
             heading("Flood Properties"),
             {"Display Flood", &P::displayFlood, 0, 0, 0, nullptr,
              "Toggles whether to show the flood waters rather than regular waters.  Note this only updates when "
              "the simulation runs-\nChanging this value when the simulation is paused won't do anything until the "
              "simulation runs again."},
             {"Flood Height Ratio", &P::floodHeightMultiplier, 0.1f, 0.0f, 100.0f, "%.1f",
              "The ratio of flood water to normal water.  This will change the size of the area around rivers that "
              "floods affect.\nDefault value is %.1f"},
             {"Flood Deposition Ratio", &P::floodDepositionMultiplier, 0.01f, 0.0f, 100.0f, "%.2f",
              "Global multiplier for how much land is deposited by flooding.\nThis is independent of all other "
              "factors, i.e. a higher value does not remove flooded sediment quicker, etc.\nDefault value is %.2f"},
             {"Flood Deposit Amount", &P::floodDepositAmount, 0.0001f, 0.0f, 1.0f, "%.4f",
              "How much flood sediment is deposited each step.  Analogous to Deposit Amount. \n"
              "Default value is %.4f"},
             {"Flood Ideal Slope", &P::floodIdealSlope, 0.01f, 0.0f, 16.0f, "%.2f",
              "Flood sediment will tend towards creating slopes that fall this many units per cell.\nA lower value "
              "would create shallower slopes- 0.2 is around where deltas dominate over coherent rivers.A higher "
              "value will create steeper slopes, and more dirt will pile up around rock formations, leaving them "
              "less exposed.Default value is %.2f"},
             {"Flood Slope Exponent", &P::floodSlopeExponent, 0.01f, 0.1f, 3.0f, "%.2f",
              "Flood sediment capacity is raised to this power.\nThis favours deposition on shallower slopes and "
              "drops off as the slope increases.\nA higher value will have flooding cause shallower slopes, a lower "
              "value steeper slopes.Default value is %.2f"},
             {"Flood Slope Deposit Limit", &P::floodSlopeDepositLimit, 0.1f, 0.0f, 64.0f, "%.1f",
              "Flood sediment will not deposit when the slope vertical difference is higher than this value.\n"
              "Default value is %.2f"},
             {"Ocean Disconnected Flood Deposit Ratio", &P::oceanDisconnectedFloodDepositRatio, 0.001f, 0.0f, 1.0f,
              "%.3f",
              "Water that is disconnected from the ocean (i.e. lake with no outflow) will deposit flood sediment at "
              "this relative rate.\nDefault value is %.2f"},
             {"Dirt Slope Erosion Modifier", &P::dirtErosionSlopeModifier, 0.1f, 0.1f, 256.0f, "%.1f"},
         }},
        {"Groundwater",
         {
             {"Groundwater Diffusal Rate", &P::groundwaterDiffuseRate, 0.0001f, 0.0f, 1.0f, "%.4f",
              "The speed at which groundwater diffuses to its neighbours.\nDefault value is %.4f"},
             {"Groundwater Water Soak Rate", &P::groundwaterWaterSoakRate, 0.01f, 0.0f, 1.0f, "%.2f",
              "The speed at which water soaks into the earth to produce groundwater.\nDefault value is %.2f"},
             {"Groundwater Water Soak Removal", &P::groundwaterWaterSoakRemoved, 0.00001f, 0.0f, 1.0f, "%.5f",
              "The amount of water that is removed from the simulation when water soaks into the earth.\n"
              "Default value is %.5f"},
             {"Groundwater Water Soak Limit", &P::groundwaterWaterSoakLimit, 0.01f, 0.0f, 1.0f, "%.2f",
              "The maximum groundwater value above the rainfall amount that water soaking can produce.\nThese are "
              "normalised values- 1.0 represents the maximum rainfall amount.\nDefault value is %.2f"},
             {"Groundwater Dry Rate", &P::groundwaterDryRate, 0.00001f, 0.0f, 1.0f, "%.5f",
              "How fast groundwater reverts to the rainfall value.\nDefault value is %.5f"},
         }},
        {"Ice",
         {
             {"Flow Rate", &P::iceFlowRate, 0.001f, 0.0f, 1.0f, "%.3f", "How fast ice flows.\nDefault value is %.3f"},
             {"Accumulation Rate", &P::iceAccumulationRate, 0.1f, 0.0f, 10.0f, "%.2f",
              "The rate at which ice accumulates, when the temperature is low enough.\nDefault value is %.2f"},
             {"Ablation Rate", &P::iceAblationRate, 0.01f, 0.0f, 0.1f, "%.2f",
              "The rate at which ice melts, when the temperature is high enough.\nDefault value is %.2f"},
             {"Erosion", &P::iceErosion, 0.0001f, 0.0f, 1.0f, "%.4f",
              "How fast moving ice erodes the land underneath it.\nDefault value is %.4f"},
             {"Display Slope Ratio", &P::iceDisplaySlopeRatio, 0.01f, 0.0f, 16.0f, "%.2f",
              "Ice is not displayed everywhere its value is greater than zero.  Instead it is.\nonly displayed when "
              "the height of the ice is greater than the maximum height difference\nto the highest or lowest "
              "neighbour multiplied by this ratio.\nThat is, a lower ratio will display more ice, and a higher ratio "
              "will display less.\nNote that the display of the ice is updated by the simulation, and smoothed over "
              "a number of\nframes, so you need to give the simulation time to run to see the effect when changing\n"
              "this value.\nDefault value is %.2f"},
             {"Sediment Limit", &P::iceSedimentLimit, 1.0f, 1.0f, 250.0f, "%.f",
              "The maximum amount of sediment that a unit of ice can carry.\nDefault value is %.f"},
             {"Lava Melt Rate", &P::iceLavaMeltRate, 0.01f, 0.0f, 8.0f, "%.2f",
              "How fast lava melts ice.\nDefault value is %.f"},
             {"Altitude Temperature Multiplier", &P::iceTemperatureSlopeMultiplier, 0.001f, 0.1f, 1.0f, "%.3f",
              "For each %.f degrees celsius that the temperature drops, snow will be present on a slope up to 1 unit "
              "steeper.\nDefault value is %.f",
              true},
         }},
        // The lava's "Flow Percent" is its own, apart from the water's.
        {"Lava",
         {
             {"Flow Percent", &P::lavaFlowPercent, 0.01f, 0.0f, 1.0f, "%.2f"},
             {"Flow Cutoff", &P::lavaFlowCutoff, 0.1f, 0.0f, 50.0f, "%.2f"},
             {"Timestep", &P::lavaTimestep, 0.01f, 0.0f, 1.0f, "%.2f"},
             {"Water Impact", &P::lavaWaterImpact, 1.1f, 0.0f, 100000000.0f, "%.2f"},
         }},
    };
    return table;
}

// One float field of a rock type. There is no minimum, as drawErosionProperties passes 0 for every
// row, and the tooltip is plain text, in which a percent sign is not doubled.
struct RockControl {
    const char* label;
    // Applied to whichever rock is being drawn, so one row serves all the rock types.
    float RockType::*field;
    float speed;
    float maximum;
    const char* format;
    const char* tooltip;
    // Says which flag of the rock's RockNode must be set for the row to appear; Always needs
    // neither.
    enum class Shown { Always, WithRockControls, WithChemicalControl } shown;
};

// Drawn in this order for each rock, after filtering by shown. Two rows always appear, two need
// rockControls and one needs chemicalControl, so Dirt gets two rows and the other three rocks get
// five each.
const RockControl rockControls[] = {
    {"Regular Erosion Speed", &RockType::regularErosionSpeed, 0.01f, 10.0f, "%.2f",
     "Speed of regular erosion, i.e. erosion by flowing water", RockControl::Shown::Always},
    {"Thermal Erosion Cutoff", &RockType::thermalErosionCutoff, 1.0f, 99999.0f, "%.f",
     "When the height difference between here and a neighbouring cell exceeds this value, this type will thermally "
     "erode to produce a talus slope",
     RockControl::Shown::Always},
    {"Rock Erosion Speed", &RockType::rockErosionSpeed, 0.00001f, 0.005f, "%.5f",
     "Speed of rock erosion, where cliff adjacent cells will randomly turn into dirt, causing a landslide",
     RockControl::Shown::WithRockControls},
    {"Rock Erosion Cutoff", &RockType::rockErosionCutoff, 1.0f, 99999.0f, "%.f",
     "When the height difference between here and a neighbouring cell exceeds this value, this type will randomly "
     "turn into dirt",
     RockControl::Shown::WithRockControls},
    {"Chemical Erosion Speed", &RockType::chemicalErosionSpeed, 0.01f, 10.0f, "%.2f",
     "The speed at which this type erodes from rain hitting it", RockControl::Shown::WithChemicalControl},
};

struct RockNode {
    // The label of the tree node, which is also its id among the rocks.
    const char* node;
    // Lets the rows marked WithRockControls through; draw() passes it on as showRockControls.
    bool rockControls;
    // Does the same for the rows marked WithChemicalControl.
    bool chemicalControl;
};

// In the order of Layers::rockTypes().
const RockNode rockNodes[] = {
    {"Dirt", false, false}, {"Sandstone", true, true}, {"Igneous", true, true}, {"Slate", true, true}};

// The value a control held when it was first drawn in this process, by the
// address of what it edits; the tooltips show it as the default.
float firstDrawn(const void* address, float current) {
    // One map serves the whole process, so the noted values outlive the page and are shared by
    // every instance of it. The key is an address, so an edited object has to stay where it is for
    // its entry to keep its meaning.
    static std::map<const void*, float> values;
    // try_emplace stores a value only for a new address and otherwise returns the entry already
    // there. If the first call passes 0.95 and a later one 0.97, both return 0.95.
    return values.try_emplace(address, current).first->second;
}

// Shown over a disabled control too. The texts are our own constants, never
// outside input, so they may serve as formats.
void tooltip(const Control& control, float current, float first) {
    // IsItemHovered asks about the widget drawn last, so this function has to be called directly
    // after the widget it describes. Rows without a tooltip leave at the first test.
    if (!control.tooltip || !ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        return;
    // The flag and the text must agree. With the flag set, a current value of 0.5 and a first
    // value of 0.4 fill the placeholders in that order. Without it only the first value is passed,
    // so a text with two placeholders would read an argument that was not given.
    if (control.tooltipShowsCurrent)
        ImGui::SetTooltip(control.tooltip, double(current), double(first));
    else
        ImGui::SetTooltip(control.tooltip, double(first));
}

// The last branch takes the float pointer without testing for it. A further alternative in the
// variant therefore needs a branch of its own before it, or std::get throws.
void drawControl(const Control& control, Parameters& parameters) {
    if (std::holds_alternative<std::monostate>(control.value)) {
        ImGui::TextUnformatted(control.label);
    } else if (const auto* flag = std::get_if<bool Parameters::*>(&control.value)) {
        // A reference into the parameters themselves, so the checkbox changes the flag in place.
        bool& value = parameters.*(*flag);
        // Flags are noted as 1 or 0, which lets them share the map and the tooltip code with the
        // floats.
        const float first = firstDrawn(&value, value ? 1.0f : 0.0f);
        ImGui::Checkbox(control.label, &value);
        tooltip(control, value ? 1.0f : 0.0f, first);
    } else {
        float& value = parameters.*std::get<float Parameters::*>(control.value);
        // Taken before DragFloat runs. Afterwards, a change made in the very first frame would be
        // noted as the default.
        const float first = firstDrawn(&value, value);
        ImGui::DragFloat(control.label, &value, control.speed, control.minimum, control.maximum, control.format);
        tooltip(control, value, first);
    }
}

} // namespace

SimulationSettings::SimulationSettings(Debug::Interface& debugInterface)
    : SubInterface("simulation", debugInterface) {}

void SimulationSettings::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    if (ImGui::TreeNode("Erosion Properties")) {
        // Held by reference, so a drag changes the shared rock types and not a copy.
        auto& rocks = Simulation::Data::Layers::rockTypes();
        for (std::size_t i = 0; i < rocks.size(); ++i) {
            // The index is all that pairs the two lists. A rock type added to rockTypes() needs an
            // entry in rockNodes at the same place, or a rock would get the wrong label and flags.
            const RockNode& node = rockNodes[i];
            if (ImGui::TreeNode(node.node)) {
                drawErosionProperties(rocks[i], node.rockControls, node.chemicalControl);
                // TreePop belongs only to a node whose TreeNode call returned true, hence its
                // place inside the condition.
                ImGui::TreePop();
            }
        }
        ImGui::TreePop();
    }
    Parameters& parameters = Simulation::Data::simulationParameters();
    for (const Section& section : sections()) {
        // A closed section is skipped without a TreePop. Its controls are not drawn either, so
        // their first values are noted only when the section is opened for the first time.
        if (!ImGui::TreeNode(section.node))
            continue;
        for (const Control& control : section.controls)
            drawControl(control, parameters);
        ImGui::TreePop();
    }
}

// Draws the shared rows for one rock, with the two flags deciding which of them are left out.
void SimulationSettings::drawErosionProperties(RockType& rock, bool showRockControls, bool showChemicalControl) {
    for (const RockControl& control : rockControls) {
        // A row is hidden only when it asks for a flag that this rock has not set. For Dirt both
        // flags are false, so the rock and chemical rows are skipped; rows marked Always match
        // neither test.
        if ((control.shown == RockControl::Shown::WithRockControls && !showRockControls) ||
            (control.shown == RockControl::Shown::WithChemicalControl && !showChemicalControl))
            continue;
        // The parentheses apply the field pointer to this rock first, and the address of the
        // result is what DragFloat edits. The lower limit of 0 keeps a drag from going negative.
        ImGui::DragFloat(control.label, &(rock.*control.field), control.speed, 0.0f, control.maximum,
                         control.format);
        // Asks about the drag field just above, so no other widget may come between. The text goes
        // through %s and is shown as it stands, unlike the tooltips of the parameter sections,
        // which are formats.
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("%s", control.tooltip);
    }
}

} // namespace Graphics::GUI::Interfaces::Debug
