/*
 * Loads, checks, derives and saves the level-of-detail settings. read fills a record from an NBT
 * file, keepInRange brings its numbers into their ranges, and recompute then works out where each
 * transition starts and ends. Neither read nor keepInRange calls recompute, so it has to run after
 * them, and after any other change to a centre, a length or the slider. One table of names and
 * member pointers drives these steps and write.
 */
#include "Util/PerformanceSettings.h"

#include "Util/Exception.h"
#include "Util/SettingRange.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Parser.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Util {

namespace {

using namespace Util::Serialisation::NBT;

// The file's names of the transitions, in the order they are written, and
// the names of their rows.
struct NamedTransition {
    const char* name;
    Transition PerformanceSettings::*field;
    const char* words;
};

// A transition left out of this table would be neither read, written, range-checked nor
// recomputed. The names are the file's keys, so changing one makes read pass over that entry in
// existing files.
constexpr NamedTransition transitions[] = {
    {"biomeTreeBillboardBoundary", &PerformanceSettings::biomeTreeBillboardBoundary, "tree distance"},
    {"biomeTreeModelBillboardBoundary", &PerformanceSettings::biomeTreeModelBillboardBoundary,
     "tree detail distance"},
    {"biomeShrubModelBillboardBoundary", &PerformanceSettings::biomeShrubModelBillboardBoundary,
     "shrub detail distance"},
    {"biomeShrubBillboardBoundary", &PerformanceSettings::biomeShrubBillboardBoundary, "shrub distance"},
    {"grassBoundary", &PerformanceSettings::grassBoundary, "grass distance"},
};

// Puts the value into its range, noting a change; the default where it is
// no number.
template <typename T>
void keep(T& value, T fallback, const SettingRange& range, std::vector<std::string>& changes) {
    // The note is taken before the value is replaced, so it is made from the value as it was
    // found.
    if (const auto change = range.change(double(value))) {
        changes.push_back(*change);
        value = T(range.kept(double(value)).value_or(double(fallback)));
    }
}

// Sets the centre, then puts start and end half a length to either side, with start the larger.
// The slider runs in two straight pieces that meet at middle. With minimum 64, middle 384, maximum
// 1024 and length 96, a slider at 0.25 gives centre 224, start 272 and end 176; at 0.75 the centre
// is 704.
void recomputeTransition(Transition& transition, bool advanced, float single) {
    if (advanced) {
        // The advanced centre is the user's own, so it is only held at 1 or more and the slider is
        // ignored.
        transition.centre = std::max(transition.centre, 1.0f);
    } else if (single < 0.5f) {
        transition.centre = transition.minimum + (transition.middle - transition.minimum) * 2.0f * single;
    } else {
        transition.centre = transition.middle + (transition.maximum - transition.middle) * (2.0f * single - 1.0f);
    }
    transition.start = transition.centre + transition.length / 2.0f;
    transition.end = transition.centre - transition.length / 2.0f;
}

TagPtr transitionTag(const char* name, const Transition& transition) {
    auto tag = std::make_unique<TagCompound>(name);
    tag->children.push_back(std::make_unique<TagFloat>("start", transition.start));
    tag->children.push_back(std::make_unique<TagFloat>("centre", transition.centre));
    tag->children.push_back(std::make_unique<TagFloat>("end", transition.end));
    tag->children.push_back(std::make_unique<TagFloat>("length", transition.length));
    return tag;
}

// Accepts the children in any order and passes over unknown names, but there must be exactly four,
// the number transitionTag writes. middle, minimum and maximum are not in the file and keep their
// defaults.
void readTransition(const TagCompound& tag, Transition& transition) {
    if (tag.children.size() != 4)
        throw ::ParseError(fmt::format("Transition should have 4 children but has {}", tag.children.size()));
    for (const auto& child : tag.children) {
        if (child->name == "start")
            transition.start = cast<TagFloat>(*child).value;
        else if (child->name == "centre")
            transition.centre = cast<TagFloat>(*child).value;
        else if (child->name == "end")
            transition.end = cast<TagFloat>(*child).value;
        else if (child->name == "length")
            transition.length = cast<TagFloat>(*child).value;
    }
}

} // namespace

void PerformanceSettings::recompute() {
    for (const auto& named : transitions)
        recomputeTransition(this->*named.field, advancedConfig, singleConfig);
}

// The slider's centres end at maximum for a slider within 0 to 1, so a tree centre beyond it, set
// with the advanced choice on, marks such a record.
bool PerformanceSettings::isEarlierFirstStartRecord() const {
    return advancedConfig && biomeTreeBillboardBoundary.centre > biomeTreeBillboardBoundary.maximum;
}

std::vector<std::string> PerformanceSettings::keepInRange() {
    const PerformanceSettings defaults;
    // Decided once, before anything is changed, so the loop works from the record as it was read.
    const bool earlierRecord = isEarlierFirstStartRecord();
    std::vector<std::string> changes;
    keep(globalTreeDensity, defaults.globalTreeDensity,
         {"globalTreeDensity", "tree density", leastTreeDensity, mostTreeDensity}, changes);
    keep(singleConfig, defaults.singleConfig, {"singleConfig", "view distance", 0.0, 1.0}, changes);
    keep(billboardNumberOfViews, defaults.billboardNumberOfViews,
         {"billboardNumberOfViews", "tree card views", 1, mostBillboardViews, true}, changes);
    // Centres are checked only with the advanced choice on, since otherwise recompute overwrites
    // them from singleConfig. Lengths are checked in both cases: one that is zero, negative,
    // infinite or not a number takes the default, and this is not added to the changes.
    for (const auto& named : transitions) {
        Transition& transition = this->*named.field;
        const Transition& fallback = defaults.*named.field;
        // Without the advanced rows the view distance sets every centre; an
        // earlier first start's trees are put back on that row at the start.
        if (advancedConfig && !(named.field == &PerformanceSettings::biomeTreeBillboardBoundary && earlierRecord))
            keep(transition.centre, fallback.centre, {named.name, named.words, transition.minimum, transition.maximum},
                 changes);
        // No row sets how long a fade is: the file's is kept if it is one.
        if (!(std::isfinite(transition.length) && transition.length > 0.0f))
            transition.length = fallback.length;
    }
    return changes;
}

// Works on a copy and passes false for the advanced choice, so the record itself stays as it is.
// At a slider of 0.5 the centre is exactly middle, for grass 40.
Transition PerformanceSettings::atSingleConfig(const Transition& transition) const {
    Transition single = transition;
    recomputeTransition(single, false, singleConfig);
    return single;
}

// Entries missing from the file keep their defaults, unknown ones are ignored, and a repeated one
// takes the last value. The numbers are returned as the file has them, not yet brought into range.
PerformanceSettings PerformanceSettings::read(const std::filesystem::path& path) {
    Util::Serialisation::FileStream stream(path);
    const auto tags = Parser().readTags(stream);
    if (tags.size() != 1)
        throw FileNotLoadable(path, "Parsing performance settings configuration failed - should be one root tag");

    PerformanceSettings settings;
    for (const auto& child : cast<TagCompound>(*tags.front()).children) {
        const auto& name = child->name;
        if (name == "globalTreeDensity")
            settings.globalTreeDensity = cast<TagFloat>(*child).value;
        else if (name == "billboardNumberOfViews")
            settings.billboardNumberOfViews = cast<TagInt>(*child).value;
        else if (name == "advancedConfig")
            settings.advancedConfig = cast<TagInt>(*child).value != 0;
        else if (name == "singleConfig")
            settings.singleConfig = cast<TagFloat>(*child).value;
        for (const auto& named : transitions)
            if (name == named.name)
                readTransition(cast<TagCompound>(*child), settings.*named.field);
    }
    return settings;
}

// Writes the tag types that read casts to, with advancedConfig as an integer 1 or 0; changing a
// type on one side only would break loading.
void PerformanceSettings::write(const std::filesystem::path& path) const {
    TagCompound root("root");
    for (const auto& named : transitions)
        root.children.push_back(transitionTag(named.name, this->*named.field));
    root.children.push_back(std::make_unique<TagFloat>("globalTreeDensity", globalTreeDensity));
    root.children.push_back(std::make_unique<TagInt>("billboardNumberOfViews", billboardNumberOfViews));
    root.children.push_back(std::make_unique<TagInt>("advancedConfig", advancedConfig ? 1 : 0));
    root.children.push_back(std::make_unique<TagFloat>("singleConfig", singleConfig));
    Util::Serialisation::Buffer buffer(1024 * 1024);
    root.write(buffer);
    buffer.save(path);
}

} // namespace Util
