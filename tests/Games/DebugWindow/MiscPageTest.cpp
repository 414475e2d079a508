// The "misc" page of the debug window: the quick-start switch, saving the key
// bindings, the buttons that try the soft-check and crash paths, and the
// scale of the XAML screens. Each case runs in a fresh child process of its
// own (the page writes the process's settings, and some buttons end it).
#include "PageDriver.h"
#include "Games/RunnerHarness.h"

#include "Games/DebugPages/Interface.h"
#include "Games/DebugPages/Misc.h"
#include "Graphics/GUI/UiWindow.h"
#include "Support/Reports.h"
#include "Support/TempFolder.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/Input/Mappings.h"
#include "Util/ObjectRegistry.h"
#include "Util/OS.h"
#include "Util/Sentry.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

using Graphics::GUI::Interfaces::Debug::Misc;

// The parent makes the user folder; the child (the test run again by the
// death test) finds it in its environment.
class MiscPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (const char* inherited = std::getenv("DURNHOLT_MISC_PAGE_HOME")) {
            home = inherited;
            return;
        }
        folder.emplace();
        home = folder->path();
        homeVariable.emplace("DURNHOLT_MISC_PAGE_HOME", home.string());
        userVariable.emplace("XDG_DATA_HOME", home.string());
    }

    std::optional<TempFolder> folder;
    std::filesystem::path home;
    std::optional<ConfigSupport::ScopedEnv> homeVariable;
    std::optional<ConfigSupport::ScopedEnv> userVariable;
};

// A Dear ImGui context with its built-in font and no renderer, for children
// that must not touch the parent's OpenGL.
class BareImGui {
public:
    BareImGui() : context(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(float(size.x), float(size.y));
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~BareImGui() { ImGui::DestroyContext(context); }
    BareImGui(const BareImGui&) = delete;
    BareImGui& operator=(const BareImGui&) = delete;

    PageDriver::Frames frames() const {
        return {[] { ImGui::NewFrame(); }, [] { ImGui::Render(); }};
    }
    static constexpr glm::ivec2 size{800, 1200};

private:
    ImGuiContext* context;
};

// In the child: the page as the debug window builds it, on a Dear ImGui
// context without OpenGL; ends the child with 0, or 3 when a check failed.
void withMiscPage(const std::function<void(PageDriver&)>& body) {
    // As the start-up registers it.
    Util::Config::instance().setDefault("quickstart", false);
    Util::ObjectRegistry registry;
    Games::Components::ComponentList components;
    Graphics::GUI::Interfaces::Debug::Interface window(registry, components);
    BareImGui imgui;
    Misc* page = window.getPage<Misc>("misc");
    RUNNER_CHECK(page != nullptr);
    if (page) {
        PageDriver driver(*page, imgui.frames(), BareImGui::size);
        body(driver);
    }
    std::exit(RunnerHarness::Checks::failed() ? 3 : 0);
}

TEST_F(MiscPageTest, QuickstartIsWrittenToTheSettingsFileAtOnce) {
    EXPECT_EXIT(withMiscPage([](PageDriver& driver) {
                    for (const bool expected : {true, false}) {
                        driver.click({"Quickstart"});
                        Util::Config::instance().saveNow();
                        // What the next start reads.
                        Util::Config next;
                        RUNNER_CHECK(next.getBool("quickstart", !expected) == expected);
                        // The mode it would start is the player's to set, not the page's.
                        RUNNER_CHECK(!next.getString("quickstart_game"));
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(MiscPageTest, TheSoftCheckButtonReportsAndThePageGoesOn) {
    EXPECT_EXIT(withMiscPage([](PageDriver& driver) {
                    driver.click({"Fail Soft Assert"});
                    bool reported = false;
                    for (const std::string& text : Util::reportedAssertTexts())
                        reported |= text.rfind("test soft assert ", 0) == 0;
                    RUNNER_CHECK(reported);
                    RUNNER_CHECK(driver.frame().find("Save mappings") != std::string::npos);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(MiscPageTest, SavingTheMappingsWritesTheirFileOrSaysWhyNot) {
    EXPECT_EXIT(withMiscPage([](PageDriver& driver) {
                    const auto file = Util::Input::mappingsFile();
                    Util::Input::setMapping(Util::Input::Action::CameraReset, Util::Input::Combination{'q'});
                    std::filesystem::remove(file);
                    driver.click({"Save mappings"});
                    RUNNER_CHECK(std::filesystem::exists(file));
                    RUNNER_CHECK(Util::Input::loadMappings(file) == Util::Input::mappings());
                    RUNNER_CHECK(driver.frame().find("could not") == std::string::npos);

                    // A folder where the file goes: the page says so and the game goes on.
                    std::filesystem::remove(file);
                    std::filesystem::create_directories(file);
                    driver.click({"Save mappings"});
                    RUNNER_CHECK(driver.frame().find("could not") != std::string::npos);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(MiscPageTest, TheCrashButtonsEndTheGameThroughTheCrashReporter) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer takes the fault signal for itself";
#endif
    struct Case {
        const char* button;
        const char* reported;
    };
    const Case cases[] = {
        {"Fail Fatal Assert", "test fatal assert"},
        {"Throw Exception", "This is a test exception"},
        {"Null pointer deref", "SIGSEGV"},
    };
    // Every child first: a child runs the test again up to its own case, so
    // the reports are read only once all of them have ended.
    for (const Case& c : cases) {
        const auto reports = home / "reports" / c.button;
        EXPECT_EXIT(withMiscPage([&](PageDriver& driver) {
                        Util::Sentry::instance().init({"", reports});
                        Util::OS::runProtected([&] { driver.click({c.button}); });
                        // Reached only when the button did not end the game.
                        RUNNER_CHECK(false);
                    }),
                    ::testing::ExitedWithCode(1), "")
            << c.button;
    }
    for (const Case& c : cases) {
        const auto events = readReports(home / "reports" / c.button);
        ASSERT_EQ(events.size(), 1u) << c.button;
        EXPECT_TRUE(contains(events[0], "\"level\":\"fatal\"")) << c.button;
        EXPECT_TRUE(contains(events[0], c.reported)) << c.button << "\n" << events[0];
    }
}

TEST_F(MiscPageTest, TheUiScaleDragStopsAtItsBoundsAndRescalesEveryView) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    EXPECT_EXIT(
        {
            UiWindow::runInWindow([](Kit::Window&, Graphics::GUI::DHNoesis::Manager& screens, Util::Config& config) {
                auto view = screens.createView("pages/Sample.xaml");
                Util::ObjectRegistry registry;
                registry.add(&screens);
                Games::Components::ComponentList components;
                Graphics::GUI::Interfaces::Debug::Interface window(registry, components);
                PageDriver driver(*window.getPage<Misc>("misc"), {800, 1200});
                const float playerScale = config.uiScale();
                struct Step {
                    float pixels;
                    float scale;
                };
                for (const Step& step : {Step{10, screens.getScale() + 0.1f}, Step{2000, 4.0f},
                                         Step{-20, 3.8f}, Step{-2000, 0.25f}}) {
                    driver.drag({"UI Scale"}, step.pixels);
                    RUNNER_CHECK(std::abs(screens.getScale() - step.scale) < 1e-4f);
                    RUNNER_CHECK((**view).GetScale() == screens.getShownScale());
                }
                // The player's own setting is theirs.
                RUNNER_CHECK(config.uiScale() == playerScale);
            });
            std::exit(RunnerHarness::Checks::failed() ? 3 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
