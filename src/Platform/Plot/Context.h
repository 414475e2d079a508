#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <map>
#include <string>
#include <vector>

namespace Plot {

// A named set of colours that series take in turn.
struct Colormap {
    std::string name;
    std::vector<ImU32> colours;
    bool qualitative = true;
};

struct AxisState {
    double min = 0, max = 1;
    int flags = 0;
    std::string label;
    bool limitsSet = false; // given limits stay until given again
};

// One series waiting for the end of its plot, when the axes are known.
struct Item {
    enum class Kind { Line, Bars } kind = Kind::Line;
    std::string label;
    std::vector<double> xs, ys;
    // Bars: items × groups values, row by row.
    std::vector<std::string> itemLabels;
    int itemCount = 0, groupCount = 0;
    double width = 0, shift = 0;
    bool stacked = false;
};

// What a plot remembers from frame to frame, and what it gathers in one.
struct PlotState {
    AxisState x, y;
    // This frame's:
    std::string title;
    ImRect frame, area;
    bool fit = false;
    int legendLocation = -1, legendFlags = 0;
    std::vector<Item> items;
};

// The plot state that lives beside a Dear ImGui context.
struct Context {
    std::vector<Colormap> colormaps;
    std::vector<int> colormapStack;
    bool fitNext = false;
    std::map<ImGuiID, PlotState> plots;
    PlotState* current = nullptr;
    // The last plot drawn: its rectangles and the screen points of its last line.
    ImRect lastFrame, lastArea;
    std::vector<ImVec2> lastLine;
};

Context* CreateContext();
void DestroyContext(Context* context);
void SetCurrentContext(Context* context);
Context* GetCurrentContext();

} // namespace Plot
