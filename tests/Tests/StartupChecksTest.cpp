/*
 * Tests the set that collects check results, the runner that turns failed ones into error notes,
 * and the game's own startup checks run as a whole. Small made-up checks give the runner known
 * passes and failures, and a listener hooked into the assert reporting gathers the notes it
 * leaves. The full run must pass with no note left and put the random generator in the same state
 * each time.
 */
#include "Support/GLTest.h"
#include "Tests/Compression/Buffer1.h"
#include "Tests/Run.h"
#include "Util/Assert.h"
#include "Util/Random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The error notes the runner leaves for the crash reporter, in order.
class ErrorNotes {
public:
    ErrorNotes() {
        // The callback holds a pointer to this object, and categories other than "error" are
        // dropped.
        Util::setAssertReporting({[this](const std::string& category, const std::string& message, const std::string&) {
                                      if (category == "error") notes.push_back(message);
                                  },
                                  {}});
    }
    // Puts an empty reporting in place before the notes are gone, so that no later report reaches
    // a dead object.
    ~ErrorNotes() { Util::setAssertReporting({}); }

    std::vector<std::string> notes;
};

// A check that compares three values and finds only the first one wrong.
class FirstComparisonFails : public Tests::Test {
public:
    std::unique_ptr<Tests::Result> run() override {
        auto result = std::make_unique<Tests::Result>("zeta_check");
        // The mismatch comes first and two good values follow, so a result that kept only its last
        // comparison would wrongly pass.
        for (int value : {1, 2, 3})
            if (value == 1) result->mismatch("first value wrong");
        return result;
    }
};

// The name is a template argument, so each named check is a type of its own that needs no
// constructor arguments.
template <const char* Name>
class Passes : public Tests::Test {
public:
    std::unique_ptr<Tests::Result> run() override { return std::make_unique<Tests::Result>(Name); }
};

// The first argument is the check's name and the second its message; the cases below use the same
// few texts for both.
template <const char* Name, const char* Message>
class Fails : public Tests::Test {
public:
    std::unique_ptr<Tests::Result> run() override {
        auto result = std::make_unique<Tests::Result>(Name);
        result->mismatch(Message);
        return result;
    }
};

// Named arrays are needed because a string literal cannot be a template argument.
constexpr char alpha[] = "alpha";
constexpr char beta[] = "beta";
constexpr char broken[] = "broken";

// Gives each check type a plain function whose address can go into the runner's list of makers.
template <typename Check>
std::unique_ptr<Tests::Test> make() {
    return std::make_unique<Check>();
}

} // namespace

TEST(ResultSet, KeepsOneResultPerNameInByteOrderOfTheNames) {
    Tests::ResultSet set;
    set.add(std::make_unique<Tests::Result>("simulation_readwrite"));
    set.add(std::make_unique<Tests::Result>("Zulu"));
    set.add(std::make_unique<Tests::Result>("buffer_test1"));
    // The second result of the same name carries a message, which shows below that the later one
    // took the earlier one's place.
    auto replacement = std::make_unique<Tests::Result>("simulation_readwrite");
    replacement->mismatch("later");
    set.add(std::move(replacement));

    const auto results = set.results();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0]->name, "Zulu"); // upper case sorts before lower in byte order
    EXPECT_EQ(results[1]->name, "buffer_test1");
    EXPECT_EQ(results[2]->name, "simulation_readwrite");
    EXPECT_EQ(results[2]->message, "later");
}

TEST(Result, FailingRaisesASoftCheckAndStaysFailed) {
    Tests::Result result("util_factory");
    EXPECT_TRUE(result.passed());
    result.fail("ChildB deserialisation failed cast");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, "ChildB deserialisation failed cast");
    bool raised = false;
    // The text is looked for among all reported ones, as other asserts may have been raised in the
    // same process.
    for (const std::string& text : Util::reportedAssertTexts())
        raised = raised || text.find("Test util_factory failed: ChildB deserialisation failed cast") != std::string::npos;
    EXPECT_TRUE(raised);
}

TEST(StartupRunner, ReportsEachFailedCheckOnceInNameOrderAndNothingForPassedOnes) {
    struct Case {
        const char* what;
        std::vector<Tests::CheckMaker> checks;
        std::vector<std::string> expectedNotes;
    };
    const std::vector<Case> cases{
        {"all pass", {&make<Passes<alpha>>, &make<Passes<beta>>}, {}},
        {"a late match does not hide an early mismatch",
         {&make<FirstComparisonFails>, &make<Passes<alpha>>},
         {"check failed name=zeta_check message=first value wrong"}},
        {"name order, not run order",
         {&make<FirstComparisonFails>, &make<Fails<broken, beta>>, &make<Passes<alpha>>},
         {"check failed name=broken message=beta", "check failed name=zeta_check message=first value wrong"}},
        {"a later result of a name replaces a failed one",
         {&make<Fails<alpha, broken>>, &make<Passes<alpha>>},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so that notes and results of one case do not reach the next.
        ErrorNotes errors;
        Tests::ResultSet set;
        Tests::runChecks(set, c.checks);
        // Comparing the whole list also catches a note left twice or out of order.
        EXPECT_EQ(errors.notes, c.expectedNotes);
    }
}

TEST(StartupRunner, RandomTextsUseOnlyLettersAndDigitsAndMayBeEmpty) {
    EXPECT_EQ(Tests::Compression::randomString(0), "");
    const std::string text = Tests::Compression::randomString(255);
    // The length is asserted first, because an empty text would pass the search for foreign
    // characters.
    ASSERT_EQ(text.size(), 255u);
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
              std::string::npos);
}

class StartupChecks : public GLTest {};

TEST_F(StartupChecks, EveryCheckPassesOnThisMachineAndNothingIsReported) {
    ErrorNotes errors;
    Tests::ResultSet set;
    Tests::runAll(set);
    std::vector<std::string> names;
    for (const Tests::Result* result : set.results()) {
        names.push_back(result->name);
        EXPECT_TRUE(result->passed()) << result->name << ": " << result->message;
    }
    // The list is complete and in byte order, as the result set returns it. A new startup check
    // needs its name added here at its sorted place.
    EXPECT_EQ(names, (std::vector<std::string>{"buffer_test1", "compute_operation", "graphics_framebuffer",
                                               "graphics_shader", "simulation_array", "simulation_operation",
                                               "simulation_readwrite", "unsigned_compute", "util_factory",
                                               "util_signals"}));
    EXPECT_TRUE(errors.notes.empty());
}

TEST_F(StartupChecks, LeaveTheGamesGeneratorInTheSameStateEveryRun) {
    Tests::ResultSet first, second;
    Tests::runAll(first);
    // Drawing a number also moves the generator on. The second draw can match only if the run sets
    // the generator to a fixed state; merely restoring what it found would yield the next number
    // instead.
    const auto afterFirst = Util::randomEngine()();
    Tests::runAll(second);
    EXPECT_EQ(Util::randomEngine()(), afterFirst);
}
