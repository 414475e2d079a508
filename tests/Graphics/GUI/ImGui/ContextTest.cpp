/*
 * Feeds made-up key and mouse events to a developer-window context and reads the outcome from Dear
 * ImGui's own state: held keys, queued characters, mouse buttons, windows and fonts. Tests that
 * step through frames draw their widgets, call render() to finish the frame and newFrame() to
 * start the next, and the place of an event between those calls decides which frame sees it. Glyph
 * requests likewise take effect at newFrame(). The layout test also relies on the context being
 * destroyed before its file is read back.
 */
#include "Graphics/GUI/Fonts/Manager.h"
#include "Graphics/GUI/ImGui/Renderer.h"
#include "Graphics/GUI/ImGui/TestContext.h"
#include "Platform/Kit/Events.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The default character 0 stands for a key that types nothing, which is enough for tests about
// held keys.
Kit::KeyEvent key(int code, char32_t character = 0) { return Kit::KeyEvent(nullptr, code, character, 0, 0); }

Kit::MouseEvent mouse(int button, glm::ivec2 pos, float wheel = 0) {
    return Kit::MouseEvent(nullptr, button, pos, 0, wheel, 0);
}

using ImGuiContextTest = GLTest;

// Compares the complete set of held keys after each sequence, so a key left stuck fails as surely
// as one released too early.
TEST_F(ImGuiContextTest, KeyEventsLeaveTheExpectedKeysHeld) {
    struct Step {
        bool down;
        int code;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool resetAtEnd;
        std::vector<int> held;
        bool ctrl;
    };
    // In the first case 97 gets no release of its own, yet nothing may stay held: letting go of
    // ctrl also lifts a letter pressed under it. In the third case 97 went down before ctrl, so it
    // stays. Both 305 and 306 count as ctrl.
    const Case cases[] = {
        {"ctrl and a letter, ctrl released first", {{true, 306}, {true, 97}, {false, 306}}, false, {}, false},
        {"a letter alone stays down until its release", {{true, 97}}, false, {97}, false},
        {"a letter pressed before ctrl keeps its own release", {{true, 97}, {true, 305}, {false, 305}}, false, {97},
         false},
        {"ctrl held", {{true, 305}, {true, 120}}, false, {305, 120}, true},
        {"focus lost with keys held", {{true, 306}, {true, 304}, {true, 97}}, true, {}, false},
    };
    for (const Case& c : cases) {
        // A new context for each case keeps held keys from leaking into the next one.
        auto context = makeTestContext({200, 100});
        for (const Step& step : c.steps) {
            auto event = key(step.code);
            step.down ? context->keyDown(event) : context->keyUp(event);
        }
        if (c.resetAtEnd)
            context->resetKeys();
        const ImGuiIO& io = ImGui::GetIO();
        std::vector<int> held;
        for (int code = 0; code < 512; ++code)
            if (io.KeysDown[code])
                held.push_back(code);
        std::sort(held.begin(), held.end());
        // Sorting a copy lets the table list keys in the order they are pressed, such as 305
        // before 120.
        auto expected = c.held;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(held, expected) << c.name;
        EXPECT_EQ(io.KeyCtrl, c.ctrl) << c.name;
        // Shift is only checked where the keys were reset; elsewhere the condition is false
        // whatever KeyShift says.
        EXPECT_FALSE(io.KeyShift && c.resetAtEnd) << c.name;
    }
}

TEST_F(ImGuiContextTest, TypedCharactersReachTextInputUpTo255) {
    struct Case {
        char32_t character;
        bool ctrlHeld;
        bool typed;
    };
    // The code points 97 and 233 fit the limit of 255 and are queued, while 0x263A is 9786 and is
    // dropped. Held ctrl turns the letter into a shortcut rather than text, and 0 means no
    // character at all.
    const Case cases[] = {{U'a', false, true}, {U'\u00e9', false, true}, {U'\u263a', false, false},
                          {U'a', true, false}, {0, false, false}};
    for (const Case& c : cases) {
        auto context = makeTestContext({200, 100});
        if (c.ctrlHeld) {
            auto ctrl = key(306);
            context->keyDown(ctrl);
        }
        auto event = key(97, c.character);
        context->keyDown(event);
        const auto& queue = ImGui::GetIO().InputQueueCharacters;
        EXPECT_EQ(queue.Size, c.typed ? 1 : 0) << unsigned(c.character);
        // The size check above does not stop the test, so this guards against reading an empty
        // queue.
        if (c.typed && queue.Size == 1) {
            EXPECT_EQ(unsigned(queue[0]), unsigned(c.character));
        }
    }
}

TEST_F(ImGuiContextTest, TheLastWheelEventBeforeARenderWins) {
    auto context = makeTestContext({200, 100});
    auto first = mouse(0, {5, 5}, 1.7f);
    auto second = mouse(0, {5, 5}, -2.6f);
    context->mouseWheel(first);
    context->mouseWheel(second);
    context->render();
    // The second event replaces the first instead of adding to it, and the fraction is cut towards
    // zero: -2.6 gives -2, where a sum would have given -0.9 and rounding -3.
    EXPECT_FLOAT_EQ(ImGui::GetIO().MouseWheel, -2.0f);
}

TEST_F(ImGuiContextTest, EachRenderIsFollowedByOneFrameStart) {
    auto context = makeTestContext({200, 100});
    // The test context comes with a frame already started, so the first newFrame() below has
    // nothing to do and the count stays put.
    EXPECT_FALSE(context->isFramePending());
    const int frame = ImGui::GetFrameCount();
    context->newFrame();
    EXPECT_EQ(ImGui::GetFrameCount(), frame);
    context->render();
    // The first render has nothing to measure from.
    EXPECT_FLOAT_EQ(ImGui::GetIO().DeltaTime, 1.0f / 60.0f);
    EXPECT_TRUE(context->isFramePending());
    // Only the first of these two calls finds a frame pending; the second must not start another.
    context->newFrame();
    context->newFrame();
    EXPECT_EQ(ImGui::GetFrameCount(), frame + 1);
}

TEST_F(ImGuiContextTest, APressOverAWindowIsTakenAndOneBesideItIsNot) {
    auto context = makeTestContext({300, 200});
    // The window spans x 10 to 110 and y 10 to 90, so (50, 50) is inside it and (250, 150) is not.
    auto drawWindow = [] {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(100, 80));
        ImGui::Begin("Input target");
        ImGui::End();
    };
    struct Case {
        glm::ivec2 at;
        bool taken;
    };
    for (const Case& c : {Case{{50, 50}, true}, Case{{250, 150}, false}}) {
        drawWindow();
        context->render();
        auto move = mouse(0, c.at);
        context->mouseMove(move);
        // Dear ImGui works out the hovered window when a frame starts, so the move has to come
        // before newFrame() and the press after it.
        context->newFrame();
        auto press = mouse(Kit::MouseEvent::LEFT, c.at);
        context->mouseDown(press);
        EXPECT_EQ(press.isHandled(), c.taken) << c.at.x;
        // The button state is recorded even when the press is not taken.
        EXPECT_TRUE(ImGui::GetIO().MouseDown[0]);
        auto release = mouse(Kit::MouseEvent::LEFT, c.at);
        // Both cases share one context, so the button must be up again before the second begins.
        context->mouseUp(release);
        EXPECT_FALSE(ImGui::GetIO().MouseDown[0]);
    }
}

// A slow frame lets a whole click (press and release) arrive between two
// frames; the button still sees it, and a click held across frames counts once.
TEST_F(ImGuiContextTest, AClickBetweenTwoFramesPressesTheButtonUnderIt) {
    struct Case {
        const char* name;
        bool releasedBeforeTheFrame;
    };
    for (const Case& c : {Case{"press and release between frames", true}, Case{"release a frame later", false}}) {
        auto context = makeTestContext({300, 200});
        int clicks = 0;
        // Draws one whole frame and returns a point 20 pixels inside the button's corner. The
        // corner has to be read straight after the button, since it belongs to the last item
        // drawn.
        auto frame = [&] {
            ImGui::SetNextWindowPos(ImVec2(10, 10));
            ImGui::SetNextWindowSize(ImVec2(200, 120));
            ImGui::Begin("Click target");
            if (ImGui::Button("Press me", ImVec2(150, 40)))
                ++clicks;
            const ImVec2 corner = ImGui::GetItemRectMin();
            ImGui::End();
            context->render();
            return glm::ivec2(int(corner.x) + 20, int(corner.y) + 20);
        };
        // The first frame only finds out where the button is; the second is drawn with the mouse
        // already over it, so the press lands on a hovered button.
        const glm::ivec2 at = frame();
        auto move = mouse(0, at);
        context->mouseMove(move);
        context->newFrame();
        frame();
        // The release is copied before mouseDown() can mark the press as handled.
        auto press = mouse(Kit::MouseEvent::LEFT, at), release = press;
        context->mouseDown(press);
        if (c.releasedBeforeTheFrame)
            context->mouseUp(release);
        context->newFrame();
        frame();
        if (!c.releasedBeforeTheFrame)
            context->mouseUp(release);
        // Spare frames let a delayed release reach the button, and would expose a click that was
        // counted twice.
        for (int i = 0; i < 3; ++i) {
            context->newFrame();
            frame();
        }
        EXPECT_EQ(clicks, 1) << c.name;
        EXPECT_FALSE(ImGui::GetIO().MouseDown[0]) << c.name;
    }
}

// A save named in other scripts is drawn by the fallback face once its text
// is asked for, from the next frame on; only those characters join the atlas.
TEST_F(ImGuiContextTest, CharactersTheFontsLackAreAddedWhenAskedFor) {
    if (!std::filesystem::exists("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"))
        GTEST_SKIP() << "fonts-noto-cjk is not installed (scripts/setup.sh installs it)";
    auto context = makeTestContext({200, 100}, {13.0f, 18.0f});
    context->render();
    EXPECT_TRUE(context->hasGlyph(U'a'));
    EXPECT_FALSE(context->hasGlyph(U'世'));
    ImFont* small = context->getFont("HelveticaNeueMed", 13);
    // The font may be missing at this point; the count is then 0 and the assertion further down
    // reports it.
    const int before = small ? small->Glyphs.Size : 0;
    context->requestGlyphs("Ωmega 世界");
    EXPECT_FALSE(context->hasGlyph(U'世')) << "the atlas changes between frames only";
    context->newFrame();
    for (const char32_t code : {U'Ω', U'世', U'界', U'a'})
        EXPECT_TRUE(context->hasGlyph(code)) << unsigned(code);
    EXPECT_FALSE(context->hasGlyph(U'日')) << "a character nobody asked for stays out";
    // Looked up again rather than reusing the earlier pointer, because newFrame() may have rebuilt
    // the fonts.
    small = context->getFont("HelveticaNeueMed", 13);
    ASSERT_NE(small, nullptr);
    // Three of the requested characters were new: Ω, 世 and 界. The Latin letters and the space were
    // there already.
    EXPECT_EQ(small->Glyphs.Size, before + 3);
    // Asking again for what is there changes nothing.
    context->render();
    context->requestGlyphs("世界 a");
    context->newFrame();
    EXPECT_EQ(context->getFont("HelveticaNeueMed", 13)->Glyphs.Size, before + 3);
}

TEST_F(ImGuiContextTest, FontsAreFoundByNameAndSize) {
    auto context = makeTestContext({200, 100}, {13.0f, 18.0f});
    ImFont* small = context->getFont("HelveticaNeueMed", 13);
    ImFont* large = context->getFont("HelveticaNeueMed", 18);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_NE(small, large);
    // Sizes must match exactly; 14 does not fall back to the nearby 13.
    EXPECT_EQ(context->getFont("HelveticaNeueMed", 14), nullptr);
    // The renderer keeps the first font of a file under the file's stem.
    EXPECT_EQ(context->getRenderer()->getFontByName("DejaVuSans"), small);
}

TEST_F(ImGuiContextTest, TheLayoutIsReadFromAndWrittenToThePlayersFolder) {
    TestUserFolder user;
    std::filesystem::create_directories(ImGui::Context::layoutFile().parent_path());
    {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the context looks for it.
        std::ofstream(ImGui::Context::layoutFile()) << "[Window][Remembered]\nPos=40,30\nSize=120,90\nCollapsed=0\n";
        // The context lives in this inner block so that it is gone, and its layout written, before
        // the file is read below.
        auto context = makeTestContext({300, 200}, {13.0f}, false);
        ImGui::Begin("Remembered");
        EXPECT_FLOAT_EQ(ImGui::GetWindowPos().x, 40.0f);
        EXPECT_FLOAT_EQ(ImGui::GetWindowPos().y, 30.0f);
        ImGui::End();
        ImGui::SetNextWindowPos(ImVec2(70, 60));
        ImGui::Begin("Moved");
        ImGui::End();
        context->render();
    }
    std::stringstream saved;
    saved << std::ifstream(ImGui::Context::layoutFile()).rdbuf();
    EXPECT_NE(saved.str().find("[Window][Moved]\nPos=70,60"), std::string::npos) << saved.str();
    EXPECT_NE(saved.str().find("[Window][Remembered]"), std::string::npos);
}

} // namespace

namespace {

TEST_F(ImGuiContextTest, TheDeveloperFontsAreLoadedUnderTheirOwnNames) {
    TestUserFolder user;
    // Built by hand rather than through makeTestContext, so that the fonts come from the font
    // manager's own list.
    auto context = std::make_unique<ImGui::Context>();
    ImGui::Options options;
    options.window = nullptr;
    options.fonts(Graphics::GUI::Fonts::Manager::instance().fontList());
    context->initialize(options);
    for (const auto& [name, size] : {std::pair{"HelveticaNeueMed", 13}, std::pair{"HelveticaNeueMed", 18},
                                     std::pair{"HelveticaNeueMed", 32}, std::pair{"AurulentSansMono-Regular", 18}}) {
        ImFont* font = context->getFont(name, size);
        ASSERT_NE(font, nullptr) << name << " " << size;
        EXPECT_FLOAT_EQ(font->FontSize, float(size));
        // Past Latin: the faces bring every glyph they have.
        EXPECT_NE(font->FindGlyphNoFallback(0x0416), nullptr) << name; // Cyrillic Zhe
    }
}

} // namespace
