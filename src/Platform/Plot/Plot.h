#pragma once

#include "Platform/Plot/Context.h"

// Plots drawn on Dear ImGui's draw lists: line plots and bar groups over
// fitted or fixed axes, a legend, and named colour maps.
namespace Plot {

enum Axis : int { X1 = 0, Y1 = 3 };

enum AxisFlags : int {
    AxisFlags_None = 0,
    AxisFlags_NoLabel = 1 << 0,
    AxisFlags_NoGridLines = 1 << 1,
    AxisFlags_NoTickMarks = 1 << 2,
    AxisFlags_NoTickLabels = 1 << 3,
    AxisFlags_AutoFit = 1 << 11,
};

enum Location : int { Location_Center = 0, Location_North = 1, Location_South = 2, Location_West = 4, Location_East = 8 };

enum LegendFlags : int { LegendFlags_None = 0, LegendFlags_Outside = 1 << 4, LegendFlags_Horizontal = 1 << 5 };

enum BarGroupsFlags : int { BarGroupsFlags_None = 0, BarGroupsFlags_Stacked = 1 << 11 };

enum Cond : int { Cond_Always = ImGuiCond_Always, Cond_Once = ImGuiCond_Once };

// Size -1 takes the available width; a height of 0 takes the default 300.
bool BeginPlot(const char* title, const ImVec2& size = ImVec2(-1, 0), int flags = 0);
void EndPlot();

void SetupAxes(const char* xLabel, const char* yLabel, int xFlags = 0, int yFlags = 0);
void SetupAxis(Axis axis, const char* label, int flags = 0);
void SetupAxisLimits(Axis axis, double min, double max, Cond cond = Cond_Once);
void SetupLegend(Location location, int flags = 0);
void SetNextAxesToFit();

void PlotLine(const char* label, const float* xs, const float* ys, int count);
void PlotLine(const char* label, const double* xs, const double* ys, int count);
// values holds itemCount rows of groupCount values; the groups stand at x = 0, 1, ...
void PlotBarGroups(const char* const labels[], const double* values, int itemCount, int groupCount,
                   double groupWidth = 0.67, double shift = 0, int flags = 0);

// A colour map under a name; the index of the one added, or -1.
int AddColormap(const char* name, const ImU32* colours, int count, bool qualitative = true);
int GetColormapIndex(const char* name);
void PushColormap(int index);
void PopColormap(int count = 1);
// The colour series number i takes under the pushed colour map.
ImU32 GetColormapColor(int index);

} // namespace Plot
