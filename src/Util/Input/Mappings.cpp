/*
 * Keeps the player's key bindings in one process-wide table, read from disk on first use and
 * written back whole when a binding changes. Reading takes what the file holds and fills the gaps
 * from the built-in keys; when reading fails, the file is copied aside and the built-in keys stand
 * in for it. Whether that copy succeeded is remembered for the rest of the process and decides if
 * saving may overwrite the file.
 */
#include "Util/Input/Mappings.h"

#include "Platform/Files/Reason.h"
#include "Util/Config.h"
#include "Util/Exception.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Lists.h"
#include "Util/Serialisation/NBT/Parser.h"
#include "Util/Serialisation/NBT/Tags.h"

#include "Platform/Kit/KeyCodes.h"

#include <fmt/format.h>

#include <iostream>

namespace Util::Input {

namespace NBT = Util::Serialisation::NBT;

namespace {

// Manager folds right-hand modifiers to these left codes before it compares, so a binding made
// with a right-hand code would never match.
constexpr int ctrl = Kit::Key::LCTRL;
constexpr int shift = Kit::Key::LSHIFT;

// The last child of a compound with the name: later entries win.
const NBT::Tag* lastChildNamed(const NBT::TagCompound& compound, const std::string& name) {
    const NBT::Tag* found = nullptr;
    for (const auto& child : compound.children)
        if (child->name == name)
            found = child.get();
    return found;
}

// When two entries name the same action the first stays, as emplace does not replace; for
// duplicate fields within one entry the last wins. An action left out because its entry lacks a
// field gets its default later in loadMappings.
void readEntries(const NBT::TagList& list, MappingTable& table) {
    for (const auto& element : list.children) {
        const auto& entry = NBT::cast<NBT::TagCompound>(*element);
        const auto* action = lastChildNamed(entry, "action");
        const auto* combination = lastChildNamed(entry, "combination");
        if (!action || !combination)
            continue;
        // A number without an enumerator, such as the retired 33, is kept too, and saveMappings
        // writes it back.
        const auto id = static_cast<Action>(NBT::cast<NBT::TagInt>(*action).value);
        table.emplace(id, Combination(NBT::toIntSet(NBT::cast<NBT::TagList>(*combination))));
    }
}

} // namespace

// Each action needs a row here, since loadMappings completes its table from this one. Actions may
// share keys: 'w' is both FlyPitchDown1 and CameraPanUp1. The 0 of EscapeRelease is what normalise
// makes of escape.
const MappingTable& defaultMappings() {
    static const MappingTable table{
        {Action::EscapeRelease, {0}},
        {Action::FlyPitchUp1, {'s'}},
        {Action::FlyPitchDown1, {'w'}},
        {Action::FlyRollLeft1, {'a'}},
        {Action::FlyRollRight1, {'d'}},
        {Action::FlyPitchUp2, {Kit::Key::DOWN}},
        {Action::FlyPitchDown2, {Kit::Key::UP}},
        {Action::FlyRollLeft2, {Kit::Key::LEFT}},
        {Action::FlyRollRight2, {Kit::Key::RIGHT}},
        {Action::CameraPitchUp, {ctrl, 'w'}},
        {Action::CameraPitchDown, {ctrl, 's'}},
        {Action::CameraYawLeft, {ctrl, 'a'}},
        {Action::CameraYawRight, {ctrl, 'd'}},
        {Action::CameraPanUp1, {'w'}},
        {Action::CameraPanUp2, {Kit::Key::UP}},
        {Action::CameraPanDown1, {'s'}},
        {Action::CameraPanDown2, {Kit::Key::DOWN}},
        {Action::CameraPanLeft1, {'a'}},
        {Action::CameraPanLeft2, {Kit::Key::LEFT}},
        {Action::CameraPanRight1, {'d'}},
        {Action::CameraPanRight2, {Kit::Key::RIGHT}},
        {Action::CameraRotateLeft, {'q'}},
        {Action::CameraRotateRight, {'e'}},
        {Action::CameraZoomIn, {'z'}},
        {Action::CameraZoomOut, {'x'}},
        {Action::CameraAutoZoomIn, {ctrl, 'z'}},
        {Action::CameraAutoZoomOut, {ctrl, 'x'}},
        {Action::CameraReset, {'r'}},
        {Action::PauseToggle1, {' '}},
        {Action::PauseToggle2, {'p'}},
        {Action::SetSpeed1, {'1'}},
        {Action::SetSpeed2, {'2'}},
        {Action::SetSpeed3, {'3'}},
        {Action::BrushDecrease, {shift, 'z'}},
        {Action::BrushIncrease, {shift, 'x'}},
        {Action::DecreaseErosionSpeed, {','}},
        {Action::IncreaseErosionSpeed, {'.'}},
    };
    return table;
}

std::filesystem::path mappingsFile() { return Util::Config::userDataPath() / "input_mappings.nbt"; }

namespace {

// The player's bindings are in the damaged file; a copy is kept beside it
// before the first change of a binding writes the file anew, the newest
// damaged copy replacing an older one.
DamagedMappings keepDamagedFile(const std::filesystem::path& file, const std::string& reason) {
    auto kept = file;
    kept += ".damaged";
    // This runs inside the catch block of loadMappings, where a copy failure that threw would
    // escape to the caller; the error code turns it into copyKept = false instead.
    std::error_code error;
    std::filesystem::copy_file(file, kept, std::filesystem::copy_options::overwrite_existing, error);
    const std::string notKept = error ? Files::copyFailureReason(kept, error.value()) : "";
    std::cerr << "input mappings " << file.string() << " could not be read (" << reason << "); the default keys are used"
              << (error ? "; no copy could be kept (" + notKept + "), so the file is left as it is"
                        : "; it is kept as " + kept.string())
              << std::endl;
    if (error)
        return {fmt::format("Your key bindings could not be read, so the game uses its default keys. The file "
                            "could not be copied aside ({}), so it is left as it is and key changes made now are "
                            "not saved.",
                            notKept),
                false};
    return {fmt::format("Your key bindings could not be read, so the game uses its default keys. The old file is "
                        "kept as {}.",
                        kept.string()),
            true};
}

} // namespace

MappingTable loadMappings(const std::filesystem::path& file, std::optional<DamagedMappings>* damage) {
    MappingTable table;
    std::error_code missing;
    if (std::filesystem::exists(file, missing)) {
        try {
            const auto root = NBT::parseFile(file);
            const auto* list = lastChildNamed(NBT::cast<NBT::TagCompound>(*root), "mappings");
            // Without this check a file lacking the list would pass as one with no bindings, and
            // the next save would overwrite it with no copy kept.
            if (!list)
                throw ParseError("No mappings found in input mappings config file");
            // Entries reach the table one by one, so a failure half way leaves some behind; the
            // handler clears them, or part of the file would mix with the defaults.
            readEntries(NBT::cast<NBT::TagList>(*list), table);
        } catch (const std::exception& error) {
            // A damaged file of the player's is no fault of the game's: no
            // report is filed; the player is told where the copy is.
            table.clear();
            auto kept = keepDamagedFile(file, error.what());
            if (damage)
                *damage = std::move(kept);
        }
    }
    // emplace adds only the absent actions: a file that binds just CameraReset ends with 37
    // entries, 36 of them defaults.
    for (const auto& [action, combination] : defaultMappings())
        table.emplace(action, combination);
    return table;
}

// Writes the shape that readEntries expects, so the field names must match there. Defaults are
// written as well, so a later change to defaultMappings does not reach a file already saved.
void saveMappings(const MappingTable& table, const std::filesystem::path& file) {
    std::vector<NBT::TagPtr> entries;
    for (const auto& [action, combination] : table) {
        std::vector<NBT::TagPtr> fields;
        fields.push_back(std::make_unique<NBT::TagInt>("action", static_cast<int32_t>(action)));
        fields.push_back(NBT::fromIntSet(combination.keys, "combination"));
        entries.push_back(std::make_unique<NBT::TagCompound>("", std::move(fields)));
    }
    std::vector<NBT::TagPtr> rootChildren;
    rootChildren.push_back(std::make_unique<NBT::TagList>(std::move(entries), "mappings", NBT::TagCompoundId));
    NBT::TagCompound("root", std::move(rootChildren)).saveFile(file);
}

namespace {

// Set when a damaged file could not be copied aside: it stays as it is.
bool damagedFileStays = false;

} // namespace

MappingTable& mappings() {
    static MappingTable table = [] {
        std::optional<DamagedMappings> damage;
        MappingTable loaded = loadMappings(mappingsFile(), &damage);
        if (damage) {
            damagedFileStays = !damage->copyKept;
            Util::Config::instance().tellPlayer(damage->notice);
        }
        return loaded;
    }();
    return table;
}

void setMapping(Action action, const Combination& combination) {
    // The change holds in memory even if the save below is skipped or throws.
    mappings()[action] = combination;
    // The player was told at start that this session's changes stay unsaved.
    if (!damagedFileStays)
        saveMappings();
}

void saveMappings() {
    // Must stay ahead of the test: on first use the load behind it sets damagedFileStays, and an
    // earlier test would see false and let the damaged file be overwritten.
    auto& table = mappings();
    if (damagedFileStays)
        throw FileNotLoadable(mappingsFile(), "the damaged file is left as it is, as no copy of it could be kept");
    saveMappings(table, mappingsFile());
}

} // namespace Util::Input
