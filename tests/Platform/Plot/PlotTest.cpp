/*
 * Draws plots into a Dear ImGui frame and checks the numbers the plot context keeps, such as the
 * axis ranges, the plot rectangles and the pixel points of the last line, instead of looking at
 * pixels. Each test first makes a PlotFrame, which leaves a window open for the plots, and reads
 * the context after EndPlot. Axis state stays in the context under the plot's title, so a test can
 * carry it from one frame to the next.
 */
#include "Platform/Plot/Plot.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A Dear ImGui frame with a plot context, no drawing device needed.
class PlotFrame {
public:
    // The ImGui context comes first, and the display size and the font atlas must be ready before
    // NewFrame. Begin is left without its End, which nextFrame or the destructor supplies.
    PlotFrame() {
        imgui = ImGui::CreateContext();
        plot = Plot::CreateContext();
        Plot::SetCurrentContext(plot);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(640, 480);
        // Keeps ImGui from reading or writing a settings file, so no window state passes between
        // runs.
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // Called to build the font atlas, which a renderer would otherwise do; the pixels are not
        // used.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(640, 480));
        ImGui::Begin("plots");
    }
    // Closes the window and the frame left open, then destroys the plot context while the ImGui
    // context still exists.
    ~PlotFrame() {
        ImGui::End();
        ImGui::Render();
        Plot::DestroyContext(plot);
        ImGui::DestroyContext(imgui);
    }
    void nextFrame() {
        ImGui::End();
        ImGui::Render();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(640, 480));
        ImGui::Begin("plots");
    }

    ImGuiContext* imgui;
    Plot::Context* plot;
};

// The 0.01 pixel margin absorbs float rounding at the edges.
bool inside(const ImRect& rect, ImVec2 p) {
    return p.x >= rect.Min.x - 0.01f && p.x <= rect.Max.x + 0.01f && p.y >= rect.Min.y - 0.01f &&
           p.y <= rect.Max.y + 0.01f;
}

TEST(Plot, ALineOfAKnownSeriesStaysInsideItsPlotAndSpansItWhenFitted) {
    PlotFrame frame;
    const std::vector<double> xs{0, 1, 2, 3, 4, 5}, ys{-3, 10, 4, 7, 250, 0};
    struct Case {
        const char* name;
        bool fixed;
        ImVec2 size;
    };
    // The fixed limits of -3 to 250 equal the smallest and largest sample, so the same edge checks
    // hold for both cases.
    for (const Case& c : {Case{"fitted", false, ImVec2(-1, 0)}, Case{"fixed", true, ImVec2(300, 150)}}) {
        ASSERT_TRUE(Plot::BeginPlot(c.name, c.size));
        Plot::SetupAxes("x", "y");
        if (c.fixed)
            Plot::SetupAxisLimits(Plot::Y1, -3, 250, Plot::Cond_Always);
        Plot::SetupLegend(Plot::Location_South, Plot::LegendFlags_Outside | Plot::LegendFlags_Horizontal);
        Plot::PlotLine("series", xs.data(), ys.data(), int(xs.size()));
        Plot::EndPlot();
        const Plot::Context& context = *Plot::GetCurrentContext();
        ASSERT_EQ(context.lastLine.size(), xs.size()) << c.name;
        // The legend sits outside the plot area, and the area must still fit in the frame beside
        // it.
        EXPECT_TRUE(inside(context.lastFrame, context.lastArea.Min) && inside(context.lastFrame, context.lastArea.Max))
            << c.name;
        for (const ImVec2& p : context.lastLine)
            EXPECT_TRUE(inside(context.lastArea, p)) << c.name << " " << p.x << "," << p.y;
        // The lowest and highest values touch the bottom and the top.
        EXPECT_NEAR(context.lastLine[0].y, context.lastArea.Max.y, 0.5f) << c.name;
        // Screen y grows downwards, so the peak of 250 at index 4 lies at Min.y.
        EXPECT_NEAR(context.lastLine[4].y, context.lastArea.Min.y, 0.5f) << c.name;
        EXPECT_NEAR(context.lastLine[0].x, context.lastArea.Min.x, 0.5f) << c.name;
        EXPECT_NEAR(context.lastLine[5].x, context.lastArea.Max.x, 0.5f) << c.name;
    }
}

TEST(Plot, LimitsGivenOnceHoldWhileTheDataGrows) {
    PlotFrame frame;
    std::vector<double> xs{0, 1}, ys{0, 5};
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(Plot::BeginPlot("once"));
        // The first pass sets 0 to 10, and the range stays there although the samples only reach
        // 5.
        Plot::SetupAxisLimits(Plot::Y1, 0, 10, Plot::Cond_Once);
        if (pass == 1)
            Plot::SetupAxisLimits(Plot::Y1, 0, 1000, Plot::Cond_Once); // ignored: given already
        Plot::PlotLine("grows", xs.data(), ys.data(), 2);
        Plot::EndPlot();
        frame.nextFrame();
    }
    // The context holds a single plot here, so begin() is the one titled "once".
    const auto& state = Plot::GetCurrentContext()->plots.begin()->second;
    EXPECT_EQ(state.y.min, 0);
    EXPECT_EQ(state.y.max, 10);
    // Asked to fit, the axis follows the data for that frame.
    Plot::SetNextAxesToFit();
    // The request to fit has to come before BeginPlot. It overrides the limits given once, and the
    // top falls from 10 to the largest sample, 5.
    ASSERT_TRUE(Plot::BeginPlot("once"));
    Plot::PlotLine("grows", xs.data(), ys.data(), 2);
    Plot::EndPlot();
    EXPECT_EQ(Plot::GetCurrentContext()->plots.begin()->second.y.max, 5);
}

TEST(Plot, StackedBarGroupsReachTheSumOfTheirItems) {
    PlotFrame frame;
    const char* labels[] = {"update", "render"};
    const double values[] = {1, 2, 3, /* second item */ 4, 5, 6};
    ASSERT_TRUE(Plot::BeginPlot("bars"));
    // The values are laid out item by item, three groups each, so the stacks reach 1 + 4 = 5, 2 +
    // 5 = 7 and 3 + 6 = 9. Groups stand at x = 0, 1 and 2 with half a width of 0.375 on either
    // side.
    Plot::PlotBarGroups(labels, values, 2, 3, 0.75, 0, Plot::BarGroupsFlags_Stacked);
    Plot::EndPlot();
    const auto& state = Plot::GetCurrentContext()->plots.begin()->second;
    EXPECT_EQ(state.y.min, 0);
    EXPECT_EQ(state.y.max, 9);
    EXPECT_DOUBLE_EQ(state.x.min, -0.375);
    EXPECT_DOUBLE_EQ(state.x.max, 2.375);
}

TEST(Plot, ColourMapsAreNamedAndTakenInTurn) {
    PlotFrame frame;
    const ImU32 colours[] = {IM_COL32(158, 1, 66, 255), IM_COL32(244, 109, 67, 255)};
    EXPECT_EQ(Plot::GetColormapIndex("colours"), -1);
    const int index = Plot::AddColormap("colours", colours, 2);
    EXPECT_NE(index, -1);
    EXPECT_EQ(Plot::GetColormapIndex("colours"), index);
    // A name already in use is refused with -1, the same value that marks an unknown name above.
    EXPECT_EQ(Plot::AddColormap("colours", colours, 2), -1);
    Plot::PushColormap(index);
    EXPECT_EQ(Plot::GetColormapColor(0), colours[0]);
    // Indexes wrap round the map: 3 % 2 = 1.
    EXPECT_EQ(Plot::GetColormapColor(3), colours[1]);
    Plot::PopColormap();
    EXPECT_NE(Plot::GetColormapColor(0), colours[0]);
}

} // namespace
