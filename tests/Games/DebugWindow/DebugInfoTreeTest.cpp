// The "Debug Information" window's tree, drawn through Dear ImGui on a
// developer-window context: what each kind of entry shows, and which
// objects a frame asks for their entries.
#include "PageDriver.h"

#include "Graphics/GUI/DebugInterface.h"
#include "Support/GLTest.h"
#include "Util/Debuggable.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Util::DebugInfo;

// Describes itself with what it was given and counts how often it was asked.
class Described : public Util::Debuggable {
public:
    explicit Described(DebugInfo entry) : entry(std::move(entry)) {}
    // Hands out a copy of the entry as it stands, so a change a test makes to it shows the next
    // time the object is asked.
    DebugInfo debugInfo() const override {
        ++asked;
        return entry;
    }
    DebugInfo entry;
    // Mutable because debugInfo is const and still has to count its calls.
    mutable int asked = 0;
};

class DebugInfoTree : public GLTest {
protected:
    // The driver's draw function uses the window and the size, and its frames are set up from the
    // size. Members are initialised in the order of their declaration, so the driver has to stay
    // declared after both.
    DebugInfoTree()
        : driver([this] { window.drawTree(size, Simulation::Data::TimeElapsed::fixedFrame()); },
                 "Debug Information", PageDriver::ownFrames(size)) {}

    const glm::ivec2 size{600, 600};
    Graphics::GUI::DebugInterface window;
    PageDriver driver;
};

TEST_F(DebugInfoTree, EachKindOfEntryShowsWhatItHolds) {
    // This pointer keeps the object alive for the whole test, so its reference can be followed.
    // What hides "Layer Information" is the reference's own label, not a lost object.
    auto layer = std::make_shared<Described>(
        DebugInfo::group("Layer Information", {DebugInfo::value("chunks", std::string("12"))}));
    auto gone = std::make_shared<Described>(DebugInfo::value("lost", std::string("value of a lost object")));
    const std::weak_ptr<Util::Debuggable> goneHandle = gone;
    // Drops the only owner, so the weak handle has expired before the first frame is drawn.
    gone.reset();

    struct Case {
        const char* what;
        DebugInfo root;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    };
    // The per cent case matters because text passed to Dear ImGui as a format string would have "%
    // b" read as a conversion. Each hidden list names text that must be absent from the whole
    // frame.
    const Case cases[] = {
        {"the window's first root", DebugInfo::group("nothing"), {"nothing"}, {}},
        {"a value, with a per cent sign kept as written",
         DebugInfo::group("", {DebugInfo::value("load", std::string("95% busy"))}),
         {"95% busy", "load"},
         {}},
        {"a flag", DebugInfo::group("", {DebugInfo::value("ready", true)}), {"true", "ready"}, {}},
        {"a group without a name shows its children without a node",
         DebugInfo::group("", {DebugInfo::value("first", std::string("one")),
                               DebugInfo::value("second", std::string("two"))}),
         {"one", "two"},
         {}},
        {"a reference is labelled with its own name, not its object's",
         DebugInfo::group("", {DebugInfo::reference("terrain", layer)}),
         {"terrain"},
         {"Layer Information"}},
        {"a reference to an object that is gone shows nothing, not even its name",
         DebugInfo::group("", {DebugInfo::value("before", std::string("kept")),
                               DebugInfo::reference("lost object", goneHandle)}),
         {"kept"},
         {"lost object", "value of a lost object"}},
    };
    for (const Case& c : cases) {
        // The same window gets a new root for each case and a single frame to show it, so nothing
        // of the case before may linger.
        window.root = c.root;
        driver.frame();
        for (const std::string& text : c.shown)
            EXPECT_TRUE(driver.shows(text)) << c.what << ": " << text << " in\n" << driver.shown();
        for (const std::string& text : c.hidden)
            EXPECT_FALSE(driver.shows(text)) << c.what << ": " << text << " in\n" << driver.shown();
    }
}

TEST_F(DebugInfoTree, AClosedNodeNeitherShowsNorAsksWhatLiesBelowIt) {
    auto object = std::make_shared<Described>(DebugInfo::value("depth", std::string("4.5")));
    window.root = DebugInfo::group("", {DebugInfo::group("Layers", {DebugInfo::reference("land", object)})});
    driver.frames(2);
    EXPECT_FALSE(driver.shows("4.5"));
    // The count shows more than the missing text does: the object was not even asked, so a closed
    // node costs its objects no work.
    EXPECT_EQ(object->asked, 0);

    // Opening "Layers" is enough. The object below describes itself as a plain value, so its
    // reference needs no opening of its own.
    driver.setOpen({"Layers"});
    driver.frame();
    EXPECT_TRUE(driver.shows("4.5")) << driver.shown();
    EXPECT_EQ(object->asked, 1) << "asked afresh each frame it shows";
    // Only the object changes here; the window's root is left as it was. The new text can appear
    // only if the next frame asks the object again, which takes the count from 1 to 2.
    object->entry = DebugInfo::value("depth", std::string("7.25"));
    driver.frame();
    EXPECT_TRUE(driver.shows("7.25")) << "the object as it is now";
    EXPECT_EQ(object->asked, 2);
}

TEST_F(DebugInfoTree, SiblingGroupsOfOneNameOpenAndCloseTogether) {
    // Dear ImGui makes a node's id from its label and the ids around it. Two nodes labelled "twin"
    // under one parent share an id, and with it one stored open state.
    window.root = DebugInfo::group(
        "", {DebugInfo::group("twin", {DebugInfo::value("a", std::string("first child"))}),
             DebugInfo::group("twin", {DebugInfo::value("b", std::string("second child"))})});
    driver.frame();
    EXPECT_FALSE(driver.shows("first child"));
    EXPECT_FALSE(driver.shows("second child"));
    // One path is opened, yet both nodes must follow; closing it below must likewise hide both
    // children.
    driver.setOpen({"twin"});
    driver.frame();
    EXPECT_TRUE(driver.shows("first child"));
    EXPECT_TRUE(driver.shows("second child"));
    driver.setOpen({"twin"}, false);
    driver.frame();
    EXPECT_FALSE(driver.shows("first child"));
    EXPECT_FALSE(driver.shows("second child"));
}

} // namespace
