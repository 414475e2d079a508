// The start-up steps before the kit, each run in a child process of its own:
// the configuration, the crash reporter and the Steam client are made once
// per process and destroyed at its exit.
#include "GameProcess.h"
#include "Main.h"
#include "Support/TempFolder.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/Sentry.h"

#include <gtest/gtest.h>

#include <any>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> reportsIn(const fs::path& folder) {
    std::vector<fs::path> reports;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (entry->path().extension() == ".json")
            reports.push_back(entry->path());
    return reports;
}

struct ReportingCase {
    const char* name;
    const char* setting; // "crash_reporting_enabled" in config.json; empty: absent
    bool reporting;
};

void PrintTo(const ReportingCase& c, std::ostream* out) { *out << c.name; }

// Forked without exec ("fast" death tests), so the child works in the
// parent's temporary folder and the parent reads what it left.
class StartServices : public ::testing::TestWithParam<ReportingCase> {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
};

// A stray temporary file beside config.json is a problem found before the
// reporter runs; it reaches the reports only when reporting is on.
TEST_P(StartServices, StartReportingOnlyWhenTheSettingAllows) {
    const auto& c = GetParam();
    TempFolder home;
    const auto user = home / "Durnholt 2";
    fs::create_directories(user);
    std::string settings = R"({"analytics_enabled": "false",)";
    if (*c.setting)
        settings += std::string(R"("crash_reporting_enabled": ")") + c.setting + "\",";
    std::ofstream(user / "config.json") << settings << "}";
    std::ofstream(user / ".config.json.tmp-Qq12Zz") << "{\"half";

    EXPECT_EXIT(
        {
            setenv("XDG_DATA_HOME", home.path().c_str(), 1);
            bool ok = Main::startServices();
            auto& sentry = Util::Sentry::instance();
            if (sentry.isInitialised() != c.reporting) {
                std::cerr << "reporting is " << sentry.isInitialised() << std::endl;
                ok = false;
            }
            // Dropped silently while reporting is off; closing twice is harmless.
            sentry.addBreadcrumb("checkpoint", "after start", "default");
            sentry.setContext("key", "value");
            sentry.close();
            sentry.close();
            Util::Config::instance().setString("language", "de");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");

    const auto reports = reportsIn(user / "reports");
    if (c.reporting) {
        ASSERT_EQ(reports.size(), 1u);
        const std::string report = readFile(reports[0]);
        EXPECT_NE(report.find("settings_error"), std::string::npos) << report;
        EXPECT_NE(report.find(".config.json.tmp-Qq12Zz"), std::string::npos) << report;
    } else {
        EXPECT_TRUE(reports.empty());
    }
    // The configuration outlived the rest, and its writer saved at exit.
    EXPECT_NE(readFile(user / "config.json").find(R"("language": "de")"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartServices,
                         ::testing::Values(ReportingCase{"Off", "false", false},
                                           ReportingCase{"OffInCapitals", "FALSE", false},
                                           ReportingCase{"On", "true", true},
                                           ReportingCase{"AbsentMeansOn", "", true},
                                           ReportingCase{"UnreadableMeansOn", "maybe", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartServices, AUserFolderThatCannotBeMadeIsSaidAndStopsTheStart) {
    GTEST_FLAG_SET(death_test_style, "fast");
    TempFolder home;
    std::ofstream(home / "Durnholt 2") << "a file where the folder belongs";
    EXPECT_EXIT(
        {
            setenv("XDG_DATA_HOME", home.path().c_str(), 1);
            unsetenv("DISPLAY");
            std::exit(Main::startServices() ? 0 : 3);
        },
        ::testing::ExitedWithCode(3), "could not create the user folder: .*Durnholt 2");
}

// Run in the child: registers the defaults and says on standard error what
// is not as it should be.
bool registersTheNineDefaults() {
    registerConfigDefaults();
    auto& config = Util::Config::instance();
    struct Expected {
        const char* key;
        std::any value;
    };
    // In the order the start-up registers them.
    const Expected table[] = {
        {"fullscreen", 1},      {"tutorial_visible", true}, {"vertical_sync", false},
        {"screen_width", 1024}, {"screen_height", 768},     {"screen_x", 50},
        {"screen_y", 50},       {"meshes_production", true}, {"quickstart", false},
    };
    bool ok = true;
    for (const auto& [key, value] : table) {
        const bool same = value.type() == typeid(int) ? config.getInt(key) == std::any_cast<int>(value)
                                                      : config.getBool(key) == std::any_cast<bool>(value);
        if (!same) {
            std::cerr << key << " has another default" << std::endl;
            ok = false;
        }
    }
    // A default of another type than its readers use is reported; none may be.
    for (const auto& text : Util::reportedAssertTexts()) {
        std::cerr << "reported: " << text << std::endl;
        ok = false;
    }
    return ok;
}

TEST(RegisterConfigDefaults, EntersTheNineStartUpDefaultsWithTheirTypes) {
    GTEST_FLAG_SET(death_test_style, "fast");
    TempFolder home;
    EXPECT_EXIT(
        {
            setenv("XDG_DATA_HOME", home.path().c_str(), 1);
            std::exit(registersTheNineDefaults() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
