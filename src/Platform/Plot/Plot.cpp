/*
 * Gathers the series of a plot first and draws them only in EndPlot, because fitted axis limits
 * depend on all of them. BeginPlot finds or creates the state kept under the plot's ID and makes
 * it current; the setup and series calls write into that state. EndPlot then lays out the area,
 * fits the axes, draws and clears the current plot. Axis limits and flags last from frame to
 * frame, while series and legend settings start afresh. Colours are looked up in EndPlot, so a
 * pushed colour map must still be on the stack then.
 */
#include "Platform/Plot/Plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Plot {

namespace {

constexpr float defaultHeight = 300;
// Pixels kept free at the left of the area for the y tick labels.
constexpr float tickLabelWidth = 44;
constexpr float legendSwatch = 10;

Context& context() {
    Context* current = GetCurrentContext();
    IM_ASSERT(current && "no current plot context");
    return *current;
}

// The setup and series calls reach their plot through here, so they belong between a BeginPlot
// that returned true and its EndPlot.
PlotState& plot() {
    IM_ASSERT(context().current && "not inside a plot");
    return *context().current;
}

// The colours series take when no colour map is pushed.
const ImU32 defaultColours[] = {IM_COL32(76, 114, 176, 255), IM_COL32(221, 132, 82, 255),
                                IM_COL32(85, 168, 104, 255), IM_COL32(196, 78, 82, 255),
                                IM_COL32(129, 114, 179, 255), IM_COL32(147, 120, 96, 255),
                                IM_COL32(218, 139, 195, 255), IM_COL32(140, 140, 140, 255)};

AxisState& axisState(Axis axis) { return axis == X1 ? plot().x : plot().y; }

// Range of the finite values seen. It starts inverted, so the first value replaces both ends and
// valid() stays false until one arrives; NaN and infinities are skipped.
struct Extent {
    double min = std::numeric_limits<double>::infinity(), max = -std::numeric_limits<double>::infinity();
    void add(double v) {
        if (std::isfinite(v)) {
            min = std::min(min, v);
            max = std::max(max, v);
        }
    }
    bool valid() const { return min <= max; }
};

// Fitted limits; a flat series still gets a range to stand in. An axis that
// was never given limits follows its data every frame.
void fit(AxisState& axis, const Extent& extent) {
    // Without a finite value the axis keeps the limits it had, which are 0 to 1 on a new plot.
    if (!extent.valid())
        return;
    axis.min = extent.min;
    axis.max = extent.max;
    // Equal limits would make toPixels divide by zero, so data that is all 5 gets the range 4.5 to
    // 5.5.
    if (axis.max - axis.min < 1e-12) {
        axis.min -= 0.5;
        axis.max += 0.5;
    }
}

void fitAxes(PlotState& state) {
    Extent xs, ys;
    for (const Item& item : state.items) {
        if (item.kind == Item::Kind::Line) {
            for (double v : item.xs)
                xs.add(v);
            for (double v : item.ys)
                ys.add(v);
            continue;
        }
        // Group g is centred on x = g, so three groups of width 0.67 without shift span -0.335 to
        // 2.335.
        xs.add(-item.width * 0.5 + item.shift);
        xs.add(item.groupCount - 1 + item.width * 0.5 + item.shift);
        // Bars grow from zero, so the baseline must be in range even when the values lie far from
        // it.
        ys.add(0);
        for (int g = 0; g < item.groupCount; ++g) {
            double total = 0;
            for (int i = 0; i < item.itemCount; ++i) {
                const double v = item.ys[size_t(i * item.groupCount + g)];
                // Every step of a stack is added, not only its end: 3 followed by -1 ends at 2,
                // but the peak at 3 must fit too.
                total = item.stacked ? total + v : v;
                ys.add(total);
            }
        }
    }
    // A requested fit overwrites given limits but leaves limitsSet alone, so a later Cond_Once
    // call does not bring the old limits back.
    if (state.fit || (state.x.flags & AxisFlags_AutoFit) || !state.x.limitsSet)
        fit(state.x, xs);
    if (state.fit || (state.y.flags & AxisFlags_AutoFit) || !state.y.limitsSet)
        fit(state.y, ys);
}

// Maps linearly from the limits to the area, with y flipped because screen y grows downwards. With
// limits 0 to 10 and an area from 100 to 300 on both axes, x = 2.5 lands at 150 and y = 2.5 at
// 250.
ImVec2 toPixels(const PlotState& state, double x, double y) {
    const ImRect& r = state.area;
    const double u = (x - state.x.min) / (state.x.max - state.x.min);
    const double v = (y - state.y.min) / (state.y.max - state.y.min);
    return ImVec2(float(r.Min.x + u * (r.Max.x - r.Min.x)), float(r.Max.y - v * (r.Max.y - r.Min.y)));
}

// Must list labels in the order drawItems counts its series, since the legend colours entry i with
// colour i. A line, a bar set of three items and another line give five entries.
std::vector<std::string> legendEntries(const PlotState& state) {
    std::vector<std::string> labels;
    for (const Item& item : state.items) {
        if (item.kind == Item::Kind::Line)
            labels.push_back(item.label);
        else
            labels.insert(labels.end(), item.itemLabels.begin(), item.itemLabels.end());
    }
    return labels;
}

// Visible part of a label: Dear ImGui hides what follows "##".
std::string shown(const std::string& label) { return label.substr(0, label.find("##")); }

// Height of the strip below the axes for an outside legend, otherwise 0. layoutArea reserves it
// and drawLegend places its row by it, so both must use this one value.
float legendHeight(const PlotState& state) {
    if (state.legendLocation < 0 || !(state.legendFlags & LegendFlags_Outside))
        return 0;
    return ImGui::GetTextLineHeightWithSpacing() + 4;
}

// Shrinks the frame by its margins and the texts around it. For a frame from y = 0 to 300, a text
// line of 13, a title and x tick labels, but no x label or outside legend, the area runs from 21
// to 279.
void layoutArea(PlotState& state) {
    const float line = ImGui::GetTextLineHeight();
    ImRect area = state.frame;
    area.Min.x += 6;
    area.Max.x -= 6;
    area.Min.y += shown(state.title).empty() ? 6 : line + 8;
    area.Max.y -= 6 + legendHeight(state);
    if (!(state.y.flags & AxisFlags_NoTickLabels))
        area.Min.x += tickLabelWidth;
    if (!(state.x.flags & AxisFlags_NoTickLabels))
        area.Max.y -= line + 2;
    if (!(state.x.flags & AxisFlags_NoLabel) && !state.x.label.empty())
        area.Max.y -= line + 2;
    // A tiny frame could turn the rectangle inside out; at least one pixel is kept each way.
    area.Max.x = std::max(area.Max.x, area.Min.x + 1);
    area.Max.y = std::max(area.Max.y, area.Min.y + 1);
    state.area = area;
}

void drawAxes(ImDrawList& list, const PlotState& state) {
    const ImU32 grid = ImGui::GetColorU32(ImGuiCol_Border);
    const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
    char buffer[32];
    constexpr int ticks = 5;
    for (int t = 0; t <= ticks; ++t) {
        // Five equal steps give six ticks including both ends, so 0 to 10 is marked 0, 2, 4, 6, 8,
        // 10. Values are not rounded to neat numbers.
        const double fx = state.x.min + (state.x.max - state.x.min) * t / ticks;
        const double fy = state.y.min + (state.y.max - state.y.min) * t / ticks;
        const ImVec2 px = toPixels(state, fx, state.y.min), py = toPixels(state, state.x.min, fy);
        if (!(state.x.flags & AxisFlags_NoGridLines))
            list.AddLine(ImVec2(px.x, state.area.Min.y), ImVec2(px.x, state.area.Max.y), grid);
        if (!(state.y.flags & AxisFlags_NoGridLines))
            list.AddLine(ImVec2(state.area.Min.x, py.y), ImVec2(state.area.Max.x, py.y), grid);
        if (!(state.x.flags & AxisFlags_NoTickLabels)) {
            std::snprintf(buffer, sizeof(buffer), "%g", fx);
            list.AddText(ImVec2(px.x - ImGui::CalcTextSize(buffer).x * 0.5f, state.area.Max.y + 2), text, buffer);
        }
        if (!(state.y.flags & AxisFlags_NoTickLabels)) {
            std::snprintf(buffer, sizeof(buffer), "%.4g", fy);
            const ImVec2 size = ImGui::CalcTextSize(buffer);
            list.AddText(ImVec2(state.area.Min.x - size.x - 4, py.y - size.y * 0.5f), text, buffer);
        }
    }
    list.AddRect(state.area.Min, state.area.Max, grid);
}

void drawItems(ImDrawList& list, PlotState& state, std::vector<ImVec2>& lastLine) {
    // Points beyond fixed limits are still converted to pixels; the clip rectangle keeps them off
    // the labels and the rest of the window.
    list.PushClipRect(state.area.Min, state.area.Max, true);
    int series = 0;
    for (const Item& item : state.items) {
        if (item.kind == Item::Kind::Line) {
            std::vector<ImVec2> points;
            for (size_t i = 0; i < item.xs.size(); ++i)
                points.push_back(toPixels(state, item.xs[i], item.ys[i]));
            list.AddPolyline(points.data(), int(points.size()), GetColormapColor(series++), 0, 1.5f);
            // Moved only after the polyline is drawn; each later line replaces it, so the last one
            // remains.
            lastLine = std::move(points);
            continue;
        }
        // Running top of each group's stack; only stacked bars use it.
        std::vector<double> base(size_t(item.groupCount), 0.0);
        for (int i = 0; i < item.itemCount; ++i) {
            const ImU32 colour = GetColormapColor(series++);
            // Side by side, the items share the group's width: 0.6 over three items gives bars of
            // 0.2, and in group 1 they start at 0.7, 0.9 and 1.1. Stacked bars take the full
            // width.
            const double barWidth = item.stacked ? item.width : item.width / item.itemCount;
            for (int g = 0; g < item.groupCount; ++g) {
                const double value = item.ys[size_t(i * item.groupCount + g)];
                const double left = item.stacked ? g - item.width * 0.5 + item.shift
                                                 : g - item.width * 0.5 + item.shift + barWidth * i;
                const double from = item.stacked ? base[size_t(g)] : 0.0;
                const ImVec2 a = toPixels(state, left, from), b = toPixels(state, left + barWidth, from + value);
                // A negative value puts the bar's end below its start on screen, so the corners
                // are sorted before filling.
                list.AddRectFilled(ImVec2(a.x, std::min(a.y, b.y)), ImVec2(b.x, std::max(a.y, b.y)), colour);
                if (item.stacked)
                    base[size_t(g)] += value;
            }
        }
    }
    list.PopClipRect();
}

void drawLegend(ImDrawList& list, const PlotState& state) {
    if (state.legendLocation < 0)
        return;
    const auto labels = legendEntries(state);
    const bool outside = state.legendFlags & LegendFlags_Outside;
    const bool horizontal = state.legendFlags & LegendFlags_Horizontal;
    const float line = ImGui::GetTextLineHeight();
    ImVec2 at(state.area.Min.x + 4, outside ? state.frame.Max.y - legendHeight(state) + 2 : state.area.Min.y + 4);
    // Entries grow downwards, so a legend at the bottom starts higher by its full height: three
    // rows with a text line of 13 start 49 pixels above the area's lower edge.
    if (!outside && (state.legendLocation & Location_South))
        at.y = state.area.Max.y - (horizontal ? 1.0f : float(labels.size())) * (line + 2) - 4;
    const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
    for (size_t i = 0; i < labels.size(); ++i) {
        const std::string label = shown(labels[i]);
        list.AddRectFilled(ImVec2(at.x, at.y + 2), ImVec2(at.x + legendSwatch, at.y + 2 + legendSwatch),
                           GetColormapColor(int(i)));
        list.AddText(ImVec2(at.x + legendSwatch + 4, at.y), text, label.c_str());
        if (horizontal)
            at.x += legendSwatch + 12 + ImGui::CalcTextSize(label.c_str()).x;
        else
            at.y += line + 2;
    }
}

} // namespace

// On false no plot is current, so the setup and series calls and EndPlot must be skipped.
bool BeginPlot(const char* title, const ImVec2& size, int) {
    Context& ctx = context();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems)
        return false;
    const ImGuiID id = window->GetID(title);
    const ImVec2 frameSize = ImGui::CalcItemSize(size, ImGui::CalcItemWidth(), defaultHeight);
    const ImRect frame(window->DC.CursorPos, ImVec2(window->DC.CursorPos.x + frameSize.x, window->DC.CursorPos.y + frameSize.y));
    ImGui::ItemSize(frame);
    if (!ImGui::ItemAdd(frame, id))
        return false;
    // A map keeps its elements in place when others are added, so the pointer stored in current
    // stays good until EndPlot.
    PlotState& state = ctx.plots[id];
    state.title = title;
    state.frame = frame;
    state.fit = ctx.fitNext;
    // Cleared only once a plot really begins; a skipped or clipped plot leaves the request for the
    // next one.
    ctx.fitNext = false;
    state.legendLocation = -1;
    state.legendFlags = 0;
    state.items.clear();
    ctx.current = &state;
    return true;
}

void EndPlot() {
    Context& ctx = context();
    PlotState& state = plot();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // Drawing needs both the area and the limits, as toPixels reads them, so these two steps come
    // first. The draw list paints in call order, hence background, axes, series and legend.
    layoutArea(state);
    fitAxes(state);
    list.AddRectFilled(state.frame.Min, state.frame.Max, ImGui::GetColorU32(ImGuiCol_FrameBg), 3.0f);
    const std::string title = shown(state.title);
    if (!title.empty()) {
        const float width = ImGui::CalcTextSize(title.c_str()).x;
        list.AddText(ImVec2(state.frame.GetCenter().x - width * 0.5f, state.frame.Min.y + 4),
                     ImGui::GetColorU32(ImGuiCol_Text), title.c_str());
    }
    drawAxes(list, state);
    drawItems(list, state, ctx.lastLine);
    drawLegend(list, state);
    ctx.lastFrame = state.frame;
    ctx.lastArea = state.area;
    ctx.current = nullptr;
}

void SetupAxes(const char* xLabel, const char* yLabel, int xFlags, int yFlags) {
    SetupAxis(X1, xLabel, xFlags);
    SetupAxis(Y1, yLabel, yFlags);
}

// Replaces the label and all flags at once; a null label counts as empty.
void SetupAxis(Axis axis, const char* label, int flags) {
    AxisState& state = axisState(axis);
    state.label = label ? label : "";
    state.flags = flags;
}

// With Cond_Once the first limits given to this plot win: 0 to 10 in one frame is not changed by 0
// to 20 in the next. Other conditions overwrite each time. The two limits must differ, since
// toPixels divides by their distance.
void SetupAxisLimits(Axis axis, double min, double max, Cond cond) {
    AxisState& state = axisState(axis);
    if (cond == Cond_Once && state.limitsSet)
        return;
    state.min = min;
    state.max = max;
    state.limitsSet = true;
}

void SetupLegend(Location location, int flags) {
    plot().legendLocation = location;
    plot().legendFlags = flags;
}

void SetNextAxesToFit() { context().fitNext = true; }

namespace {
// Copies the points as doubles, so the caller's arrays need not live until EndPlot. Both arrays
// must hold count values.
template <typename T>
void addLine(const char* label, const T* xs, const T* ys, int count) {
    Item item;
    item.label = label ? label : "";
    for (int i = 0; i < count; ++i) {
        item.xs.push_back(double(xs[i]));
        item.ys.push_back(double(ys[i]));
    }
    plot().items.push_back(std::move(item));
}
} // namespace

void PlotLine(const char* label, const float* xs, const float* ys, int count) { addLine(label, xs, ys, count); }
void PlotLine(const char* label, const double* xs, const double* ys, int count) { addLine(label, xs, ys, count); }

void PlotBarGroups(const char* const labels[], const double* values, int itemCount, int groupCount,
                   double groupWidth, double shift, int flags) {
    if (itemCount <= 0 || groupCount <= 0)
        return;
    Item item;
    item.kind = Item::Kind::Bars;
    for (int i = 0; i < itemCount; ++i)
        item.itemLabels.emplace_back(labels[i] ? labels[i] : "");
    // Row by row: with four groups, item 1 in group 2 is value 1 * 4 + 2 = 6. The copy lets the
    // caller drop its array before EndPlot.
    item.ys.assign(values, values + size_t(itemCount) * size_t(groupCount));
    item.itemCount = itemCount;
    item.groupCount = groupCount;
    item.width = groupWidth;
    item.shift = shift;
    item.stacked = flags & BarGroupsFlags_Stacked;
    plot().items.push_back(std::move(item));
}

int AddColormap(const char* name, const ImU32* colours, int count, bool qualitative) {
    // A name can be added once; a second map under it is refused rather than replacing the first.
    // Maps are only appended, so an index stays valid.
    if (!name || count <= 0 || GetColormapIndex(name) != -1)
        return -1;
    context().colormaps.push_back({name, std::vector<ImU32>(colours, colours + count), qualitative});
    return int(context().colormaps.size()) - 1;
}

int GetColormapIndex(const char* name) {
    const auto& maps = context().colormaps;
    for (size_t i = 0; i < maps.size(); ++i)
        if (maps[i].name == name)
            return int(i);
    return -1;
}

// The index is not checked here; GetColormapColor falls back to the default colours when it names
// no map.
void PushColormap(int index) { context().colormapStack.push_back(index); }

void PopColormap(int count) {
    auto& stack = context().colormapStack;
    // Popping more than was pushed empties the stack, and a negative count pops nothing.
    stack.resize(stack.size() - std::min<size_t>(stack.size(), size_t(std::max(count, 0))));
}

// Only the top of the stack counts. Colours repeat when series outnumber them: with the eight
// defaults, series 9 takes colour 1.
ImU32 GetColormapColor(int index) {
    const Context& ctx = context();
    if (!ctx.colormapStack.empty()) {
        const int map = ctx.colormapStack.back();
        if (map >= 0 && map < int(ctx.colormaps.size()) && !ctx.colormaps[size_t(map)].colours.empty()) {
            const auto& colours = ctx.colormaps[size_t(map)].colours;
            return colours[size_t(index) % colours.size()];
        }
    }
    return defaultColours[size_t(index) % (sizeof(defaultColours) / sizeof(defaultColours[0]))];
}

} // namespace Plot
