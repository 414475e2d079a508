/*
 * Tests crash reporting from its parts up to the whole: quoting, scopes, address parsing, event
 * files and path anonymising are called directly, then the client is driven through init(),
 * addBreadcrumb(), captureEvent() and close(). Those four are free functions sharing one client,
 * so a test that starts it also closes it, and the next one finds it stopped. Reports go into
 * temporary folders and are checked by searching their text for JSON fragments.
 */
#include "Platform/CrashReports/Client.h"
#include "Support/Reports.h"
#include "Platform/CrashReports/Dsn.h"
#include "Platform/CrashReports/EventFile.h"
#include "Platform/CrashReports/Json.h"
#include "Platform/CrashReports/Anonymise.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/CrashReports/Stacktrace.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace CrashReports;

// A file that cannot be opened reads as an empty string, so only the caller's check of the content
// can notice it.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}


TEST(Json, QuotesAndEscapes) {
    EXPECT_EQ(Json::quote("plain"), "\"plain\"");
    EXPECT_EQ(Json::quote("a\"b\\c\nd\te\x01"), "\"a\\\"b\\\\c\\nd\\te\\u0001\"");
    // The two bytes of the UTF-8 letter pass through unescaped.
    EXPECT_EQ(Json::quote("J\xc3\xb6rg"), "\"J\xc3\xb6rg\"");
}

TEST(Scope, BreadcrumbRingKeepsTheLatest) {
    Scope scope(3);
    // Five crumbs go into three places: "0" and "1" are pushed out, and "2", "3" and "4" stay,
    // oldest first.
    for (int i = 0; i < 5; ++i)
        scope.addBreadcrumb({"default", "checkpoint", std::to_string(i)});
    ASSERT_EQ(scope.breadcrumbs().size(), 3u);
    EXPECT_EQ(scope.breadcrumbs().front().message, "2");
    EXPECT_EQ(scope.breadcrumbs().back().message, "4");
    // With no room at all, adding must drop the new crumb rather than try to push out an old one.
    Scope none(0);
    none.addBreadcrumb({"default", "checkpoint", "x"});
    EXPECT_TRUE(none.breadcrumbs().empty());
}

TEST(Scope, LocalContextsOverrideForOneEvent) {
    Scope global;
    global.setContext("other", {{"a", "1"}});
    global.setContext("device", {{"b", "2"}});
    Scope local;
    local.setContext("other", {{"a", "3"}});
    // The merge returns a new scope. On the shared name "other" the local value 3 wins, "device"
    // comes through untouched, and the global scope still holds 1 for the next event.
    const auto merged = global.mergedWith(local);
    EXPECT_EQ(merged.contexts().at("other"), (Context{{"a", "3"}}));
    EXPECT_EQ(merged.contexts().at("device"), (Context{{"b", "2"}}));
    EXPECT_EQ(global.contexts().at("other"), (Context{{"a", "1"}}));
}

TEST(Dsn, OnlyHttpsAddressesOfTheExpectedFormAreAccepted) {
    const auto dsn = Dsn::parse("https://0123456789abcdef0123456789abcdef@reports.example.org/42");
    ASSERT_TRUE(dsn);
    EXPECT_EQ(dsn->publicKey, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(dsn->host, "reports.example.org");
    // No port is given in the address, so the HTTPS default applies.
    EXPECT_EQ(dsn->port, 443);
    EXPECT_EQ(dsn->storePath(), "/api/42/store/");
    const auto withPort = Dsn::parse("https://key@localhost:8443/7");
    ASSERT_TRUE(withPort);
    EXPECT_EQ(withPort->port, 8443);
    // Each address breaks one rule: empty text, a scheme other than https, no key, no project, a
    // second path part, a port above 65535, a space in the host, or a forbidden character in the
    // key.
    for (const char* bad : {"", "http://key@host/1", "https://host/1", "https://key@host/", "https://key@host/1/2",
                            "https://key@host:99999/1", "https://key@ho st/1", "https://k!y@host/1", "ftp://key@host/1"})
        EXPECT_FALSE(Dsn::parse(bad)) << bad;
}

TEST(EventFile, AFatalEventCarriesItsFramesAndScope) {
    Event event;
    event.level = Level::Fatal;
    // The frames come from the real stack of this test, so their content varies between builds;
    // the checks below look only at the start of the frame list.
    ExceptionValue exception{"Boom", "went off", "generic", false, framesFor(captureStack(), true)};
    event.exceptions.push_back(exception);
    Scope scope;
    scope.addBreadcrumb({"error", "error_type", "Boom"});
    scope.setContext("other", {{"Graphics Card", "none"}});
    const auto json = toJson(event, scope, "1.2");
    EXPECT_TRUE(contains(json, "\"event_id\":\"" + event.id + "\""));
    // Fragments that span several fields also pin down their order and the absence of spaces.
    EXPECT_TRUE(contains(json, "\"release\":\"1.2\",\"level\":\"fatal\""));
    EXPECT_TRUE(contains(json, "\"mechanism\":{\"type\":\"generic\",\"handled\":false},\"stacktrace\":{\"frames\":[{"));
    EXPECT_TRUE(contains(json, "\"category\":\"error_type\",\"message\":\"Boom\""));
    EXPECT_TRUE(contains(json, "\"contexts\":{\"other\":{\"Graphics Card\":\"none\"}}"));

    TempFolder folder;
    const auto path = writeEventFile(folder.path(), event, scope, json);
    EXPECT_EQ(path, folder / (event.id + ".json"));
    EXPECT_EQ(readFile(path), json);
    // The write must leave no temporary file beside the finished report.
    EXPECT_TRUE(Files::strayTemporaries(path).empty());
}

// A report names no person: not the home folder, not where the game was
// installed or built.
TEST(Anonymise, PathsBecomeRelativeAndHomeBecomesTilde) {
    Options options;
    // Both install roots lie inside the home folder, so they have to be cut before the home folder
    // is replaced; otherwise the first case would give "~/games/durnholt/durnholt" instead of
    // "durnholt". One root ends in a slash and the other does not, and both must work. The root
    // "/" must strip nothing, or the libc path below would lose its leading slash.
    options.relativeRoots = {"/home/ann/games/durnholt", "/home/ann/src/durnholt/", "/"};
    options.homeFolder = "/home/ann";
    struct Case {
        const char* text;
        const char* expected;
    };
    // The texts are pieces of JSON, so a path may end at a quote as well as at a slash:
    // "/home/ann" directly before a quote becomes "~".
    const Case cases[] = {
        {R"({"package":"/home/ann/games/durnholt/durnholt"})", R"({"package":"durnholt"})"},
        {R"("x /home/ann/src/durnholt/src/Util/Config.cpp: 12")", R"("x src/Util/Config.cpp: 12")"},
        {R"("could not read /home/ann/.local/share/Durnholt 2/config.json")",
         R"("could not read ~/.local/share/Durnholt 2/config.json")"},
        {R"({"path":"/home/ann"})", R"({"path":"~"})"},
        // Only whole folder names: another user whose name starts the same stays.
        {R"("/home/anna/x /home/annex")", R"("/home/anna/x /home/annex")"},
        {R"({"package":"/usr/lib/libc.so.6"})", R"({"package":"/usr/lib/libc.so.6"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(anonymise(c.text, options), c.expected) << c.text;
}

TEST(Client, WrittenReportsNameNoPerson) {
    TempFolder folder;
    Options options;
    options.reportsFolder = folder / "reports";
    // The game asks for diagnostics; a player's terminal gets them only from a debug build.
    options.debug = true;
    options.homeFolder = "/home/ann";
    options.relativeRoots = {"/opt/durnholt"};
    ASSERT_EQ(init(options), 0);
    // One path goes in through a breadcrumb and another through an exception text, to show that
    // the whole report is anonymised and not just one field.
    addBreadcrumb({"error", "error", "could not save /home/ann/.local/share/x"});
    Event event;
    // The mechanism is empty, the handled flag is unset and there are no frames: an event may
    // leave all three out.
    event.exceptions.push_back({"assert_failed", "bad /opt/durnholt/src/A.cpp: 3", {}, std::nullopt, {}});
    testing::internal::CaptureStderr();
    const auto path = captureEvent(event);
    const std::string printed = testing::internal::GetCapturedStderr();
    close();
    // Compared with debugBuild instead of true, so the test holds in both kinds of build: the line
    // is printed in one and must be missing in the other, although debug is set in both.
    EXPECT_EQ(contains(printed, "crash reports: wrote"), debugBuild) << printed;
    const std::string report = readFile(path);
    EXPECT_TRUE(contains(report, "could not save ~/.local/share/x")) << report;
    EXPECT_TRUE(contains(report, "bad src/A.cpp: 3")) << report;
    EXPECT_FALSE(contains(report, "/home/ann")) << report;
}

TEST(Stacktrace, NeverMoreThanTheFrameLimit) {
    // The count must be cut to exactly maxFrames, which also requires that limit to be no higher
    // than 500.
    std::vector<std::uintptr_t> many(500, 0x1234);
    EXPECT_EQ(framesFor(many, false).size(), maxFrames);
    EXPECT_LE(captureStack().size(), maxFrames);
    EXPECT_FALSE(captureStack().empty());
}

TEST(Client, CapturesOnlyWhileRunning) {
    TempFolder folder;
    Event event;
    event.message = "before";
    // Without a running client nothing is written, and the empty path tells the caller so.
    EXPECT_TRUE(captureEvent(event).empty());
    Options options;
    options.reportsFolder = folder / "reports";
    // Room for two crumbs: the third pushes out "one".
    options.maxBreadcrumbs = 2;
    ASSERT_EQ(init(options), 0);
    addBreadcrumb({"default", "checkpoint", "one"});
    addBreadcrumb({"default", "checkpoint", "two"});
    addBreadcrumb({"default", "checkpoint", "three"});
    const auto path = captureEvent(event);
    ASSERT_FALSE(path.empty());
    const auto json = readFile(path);
    // The quotes are part of the search, so only a complete JSON string matches, not letters
    // inside another word.
    EXPECT_FALSE(contains(json, "\"one\""));
    EXPECT_TRUE(contains(json, "\"three\""));
    close();
    EXPECT_FALSE(isRunning());
    EXPECT_TRUE(captureEvent(event).empty());
}

TEST(Client, RefusesAnUnusableSetup) {
    TempFolder folder;
    Options badAddress;
    // The folder is usable here, so the address alone can cause the refusal. Result 1 stands for a
    // bad address, 2 for a missing or unusable reports folder.
    badAddress.reportsFolder = folder.path();
    badAddress.dsn = "http://key@host/1";
    EXPECT_EQ(init(badAddress), 1);
    Options noFolder;
    EXPECT_EQ(init(noFolder), 2);
    std::ofstream(folder / "file") << "x";
    Options fileAsFolder;
    fileAsFolder.reportsFolder = folder / "file";
    EXPECT_EQ(init(fileAsFolder), 2);
    // A refused init() must leave the client stopped.
    EXPECT_FALSE(isRunning());
}

} // namespace
