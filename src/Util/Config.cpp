/*
 * Loads the player's settings at construction, answers lookups from memory and writes changes back
 * from a background thread. Loading mends or sets aside what it cannot use and queues messages for
 * the problem list and the player. A setter changes the values under valuesMutex, marks the store
 * dirty, wakes the writer and then emits its signals; the writer rewrites the entire file through
 * save. Where both are needed, saveMutex is taken before valuesMutex, and writerMutex is released
 * before a save, so setters do not wait for the disk.
 */
#include "Util/Config.h"

#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/Reason.h"
#include "Util/Assert.h"
#include "Util/Exception.h"
#include "Util/OS.h"
#include "Util/SettingRange.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

namespace Util {

namespace {

namespace fs = std::filesystem;

// No settings file comes near this; a bigger one is damage, not settings.
constexpr off_t maxConfigSize = 1 << 20;

// The whole file, or the system's reason why it could not be read.
struct FileText {
    std::string text;
    std::string error;
    // Kept apart from error because the two are handled differently: a file that cannot be read
    // stays in place, while an oversized one counts as damage and is moved aside.
    bool tooLarge = false;
};

FileText readWhole(const fs::path& path) {
    FileText result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = Files::reasonFor(errno);
        return result;
    }
    // Zeroed so that a failed fstat leaves a mode that is no folder, and the test below still
    // reads defined data.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.error = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a file";
    } else if (info.st_size > maxConfigSize) {
        result.tooLarge = true;
    } else {
        char chunk[16384];
        ssize_t got;
        // The size is checked again here because the file may grow after fstat. The loop ends once
        // the text passes the limit, so it overshoots by at most one chunk.
        while ((got = ::read(fd, chunk, sizeof chunk)) > 0 && result.text.size() <= size_t(maxConfigSize))
            result.text.append(chunk, size_t(got));
        if (got < 0)
            result.error = Files::reasonFor(errno);
        else if (result.text.size() > size_t(maxConfigSize))
            result.tooLarge = true;
    }
    ::close(fd);
    return result;
}

// "nan" and "inf" (any case, signed or not) are no setting; the defaults decide.
bool namesNonFinite(const std::string& text) {
    // Skips leading white space and one sign, so that " -Inf" is recognised like "inf".
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    const auto startsWith = [&](const char* word) { return strncasecmp(text.c_str() + at, word, 3) == 0; };
    // Only three letters are compared, so "infinity" is caught too. The index never passes the end
    // of the text, so the subtraction cannot wrap.
    return text.size() - at >= 3 && (startsWith("nan") || startsWith("inf"));
}

bool toBool(const Json::Object& value) { return value.asBool(); }
int toInt(const Json::Object& value) {
    // The throw sends get on to the defaults, as for a missing key.
    if (namesNonFinite(value.asString()))
        throw Json::Object::WrongType();
    return value.asInt();
}
// A number past the float range is as little a setting as "nan".
float toFloat(const Json::Object& value) {
    const float result = value.asFloat();
    if (!std::isfinite(result))
        throw Json::Object::WrongType();
    return result;
}

} // namespace

// The static local is built by the first caller; other threads that arrive meanwhile wait until
// the constructor has finished.
Config& Config::instance() {
    static Config config;
    return config;
}

// The order matters: the user folder must exist before old settings are copied into it, and the
// copies must be there before load reads them. Old saves are moved only in the run that creates
// the saves folder.
Config::Config() {
    createUserFolder(userDataPath());
    takeOverOldSettings(OS::programFolder(), assetsPath(), userDataPath());
    load();
    if (createUserFolders(userDataPath()))
        migrateOldSaves((assetsPath() / ".." / "saves").lexically_normal(), savesPath());
    // Started last, so the thread never sees a half-built store. If load has already set dirty,
    // the writer's first wait returns at once and the mended values are saved.
    writer = std::thread(&Config::writerMain, this);
}

Config::~Config() {
    {
        // Both flags change under the writer's mutex; otherwise the writer could test them, miss
        // the change and then sleep through the notification.
        std::lock_guard lock(writerMutex);
        stopping = true;
        // Forces one last save even when nothing is pending; join then waits until it is done.
        dirty = true;
    }
    writerWake.notify_all();
    if (writer.joinable())
        writer.join();
}

void Config::noteProblem(const std::string& text) {
    std::cerr << text << std::endl;
    std::lock_guard lock(problemsMutex);
    problems.push_back(text);
}

// Returns a copy and leaves the list as it is, unlike takeNotices, which empties its own.
std::vector<std::string> Config::loadProblems() {
    std::lock_guard lock(problemsMutex);
    return problems;
}

void Config::tellPlayer(const std::string& text) {
    std::lock_guard lock(problemsMutex);
    notices.push_back(text);
}

bool Config::hasNotices() {
    std::lock_guard lock(problemsMutex);
    return !notices.empty();
}

std::vector<std::string> Config::takeNotices() {
    std::lock_guard lock(problemsMutex);
    // Swaps in an empty list under the lock, so that two callers cannot receive the same notice.
    return std::exchange(notices, {});
}

namespace {
// Appends to the full name instead of replacing the extension: config.json becomes
// config.json.damaged.
fs::path keptCopyOf(const fs::path& path) {
    auto kept = path;
    kept += ".damaged";
    return kept;
}
} // namespace

// The player's language, scale and keys are in the damaged file; it is moved
// aside rather than written over, the newest damaged copy replacing an older one.
void Config::keepDamagedFile(const std::string& reason) {
    const auto path = configPath();
    const auto kept = keptCopyOf(path);
    std::error_code error;
    fs::rename(path, kept, error);
    if (error) {
        {
            // With the flag set, save returns early. Without it, the next change would overwrite
            // the damaged file that could not be moved.
            std::lock_guard lock(saveMutex);
            keepConfigFile = true;
        }
        noteProblem(fmt::format("error loading config.json ({}): {}; it could not be kept aside ({}), so it is "
                                "left as it is and this run's settings are not saved",
                                reason, path.string(), Files::reasonFor(error.value())));
        tellPlayer(fmt::format("Your settings could not be read ({}), and the file could not be moved aside ({}). "
                               "The game runs with its default settings and leaves {} as it is, so changes made "
                               "now are not saved.",
                               reason, Files::reasonFor(error.value()), path.string()));
        return;
    }
    noteProblem(fmt::format("error loading config.json ({}): {}; it is kept as {} and the defaults are used", reason,
                            path.string(), kept.string()));
    tellPlayer(fmt::format("Your settings could not be read ({}), so the game started with its default settings. "
                           "The old file is kept as {}.",
                           reason, kept.string()));
}

// The game cannot use a list or a group where a setting belongs, and the next
// save leaves it out; the player's file as it was is copied aside first.
void Config::keepDroppedValues(const std::vector<std::string>& keys) {
    const auto path = configPath();
    const auto kept = keptCopyOf(path);
    std::string names;
    for (const auto& key : keys)
        names += (names.empty() ? "" : ", ") + key;
    std::error_code error;
    // Copies rather than renames, because the remaining settings in the file are still good and
    // stay in use. An earlier kept copy is replaced.
    fs::copy_file(path, kept, fs::copy_options::overwrite_existing, error);
    const std::string where =
        error ? fmt::format("A copy of the file as it was could not be kept ({}).",
                            Files::copyFailureReason(kept, error.value()))
              : fmt::format("The file as it was is kept as {}.", kept.string());
    noteProblem(fmt::format("config.json holds values that are not settings ({}); they are dropped at the next save. {}",
                            names, where));
    tellPlayer(fmt::format("Some of your settings held values the game cannot use and were reset to their "
                           "defaults: {}. {}",
                           names, where));
}

// A save that did not finish leaves its temporary file; the settings file
// itself is whole (the rename never happened), so the leftover goes. Only
// files named as our own writes name them are taken; said once.
void Config::removeStrayTemporaries() {
    std::string removed, kept;
    for (const auto& stray : Files::strayTemporaries(configPath())) {
        // A fresh error for each file, so one that cannot be removed does not stop the others; it
        // is listed with its reason instead.
        std::error_code error;
        fs::remove(stray, error);
        auto& list = error ? kept : removed;
        list += (list.empty() ? "" : ", ") + stray.filename().string() +
                (error ? " (" + Files::reasonFor(error.value()) + ")" : "");
    }
    if (!removed.empty())
        noteProblem(fmt::format("saves of the settings that did not finish left temporary files; removed: {}", removed));
    if (!kept.empty())
        noteProblem(fmt::format("saves of the settings that did not finish left temporary files that could not be "
                                "removed: {}",
                                kept));
}

std::optional<std::string> Config::readConfigFile() {
    const auto path = configPath();
    std::error_code error;
    // Does not follow links: a link whose target is gone still counts as present, fails to open
    // below and is left alone rather than replaced by a new file.
    const auto status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found)
        return "{}";
    const FileText file = readWhole(path);
    if (!file.error.empty()) {
        {
            std::lock_guard lock(saveMutex);
            // Blocks saving for the rest of the run, since the defaults now in memory would
            // otherwise replace settings that could not be read.
            keepConfigFile = true;
        }
        noteProblem(fmt::format("could not read {}: {}; the defaults are used and the file is left as it is",
                                path.string(), file.error));
        tellPlayer(fmt::format("Your settings file {} could not be read ({}). The game runs with its default "
                               "settings and leaves the file as it is, so changes made now are not saved.",
                               path.string(), file.error));
        return "{}";
    }
    // Returning nothing tells load to treat the file as damaged and move it aside.
    if (file.tooLarge)
        return std::nullopt;
    return file.text;
}

// A number the settings page could never have written (a hand edit, another
// version) is brought into its row's range; the changed values are written
// back, so the player is told once.
std::vector<std::string> Config::keepInRange(Json::Object& parsed) {
    std::vector<std::string> changes;
    for (const SettingRange& range : configRanges()) {
        // Absent keys are left to the defaults. Numbers are held as StringKind as well, so this
        // skips just the lists, groups and other values that are not scalars.
        if (!parsed.has(range.key) || parsed.get(range.key).getKind() != Json::Object::StringKind)
            continue;
        const std::string text = parsed.get(range.key).asString();
        char* end = nullptr;
        // When no number can be read, end stays at the start of the text. The value then becomes
        // NaN, so the range decides what happens to it.
        double value = std::strtod(text.c_str(), &end);
        if (end == text.c_str())
            value = std::nan("");
        const auto change = range.change(value);
        if (!change)
            continue;
        changes.push_back(*change);
        // A range that yields a replacement has it stored as int or float to suit the row. Without
        // one the key is removed, and later lookups fall back to the defaults.
        if (const auto kept = range.kept(value))
            parsed.set(range.key, range.whole ? Json::Object(int(*kept)) : Json::Object(float(*kept)));
        else
            parsed.remove(range.key);
        // The writer thread is not running yet during load; the flag waits for it and makes its
        // first pass write the mended values.
        dirty = true;
    }
    return changes;
}

void Config::load() {
    std::vector<std::string> changes;
    try {
        // Written back only when a value was out of range, so an intact file is not touched at
        // every start.
        performanceSettings = PerformanceSettings::read(performanceSettingsPath());
        changes = performanceSettings.keepInRange();
        if (!changes.empty())
            performanceSettings.write(performanceSettingsPath());
    } catch (const ::Exception&) {
        // A missing or damaged file leaves the defaults; one that cannot be
        // written back is read and mended again at the next start.
    }
    // Runs after the catch as well, so the record is recomputed whether it came from the file or
    // from the defaults.
    performanceSettings.recompute();

    removeStrayTemporaries();

    const auto text = readConfigFile();
    // A missing file arrives here as "{}" and parses as an empty object, so a first start is not
    // reported as damage.
    Json::Object parsed = text ? Json::Object::parse(*text) : Json::Object();
    if (!parsed.isValid() || parsed.getKind() != Json::Object::ObjectKind) {
        DH_ASSERT(false, "error loading config.json");
        // The missing text is tested first, because the parsed object says nothing about why there
        // was none.
        keepDamagedFile(!text               ? "larger than a settings file can be"
                        : parsed.isValid() ? "not an object of settings"
                                           : "not readable as settings");
        parsed = Json::Object::parse("{}");
    }
    std::vector<std::string> unusable;
    // These entries stay in memory after load; save skips them, which is how they leave the file.
    // The copy must therefore be made now, before the writer starts.
    for (const auto& [key, value] : parsed.members())
        if (value.getKind() != Json::Object::StringKind)
            unusable.push_back(key);
    if (!unusable.empty())
        keepDroppedValues(unusable);
    // Range changes from both settings files are gathered into one list, so the player gets a
    // single notice.
    const auto configChanges = keepInRange(parsed);
    changes.insert(changes.end(), configChanges.begin(), configChanges.end());
    if (!changes.empty()) {
        noteProblem(rangeNotice(changes));
        tellPlayer(rangeNotice(changes));
    }
    std::lock_guard lock(valuesMutex);
    values = std::move(parsed);
}

// Tries the stored value, then the inline default, then the registered one, and at last returns
// T{} with a report. An inline default hides a registered one for the same key.
template <typename T>
T Config::get(const std::string& key, std::optional<T> inlineDefault, T (*convert)(const Json::Object&),
              const char* castReport, const char* missingReport) {
    // Copied out under the lock, so that the type check and the reports below run without holding
    // valuesMutex.
    std::optional<std::any> registered;
    {
        std::lock_guard lock(valuesMutex);
        try {
            return convert(values.get(key));
        } catch (const Json::Object::Error&) {
            // Missing, or not readable as T: the defaults decide.
        }
        if (inlineDefault)
            return *inlineDefault;
        if (auto found = defaults.find(key); found != defaults.end())
            registered = found->second;
    }
    if (registered) {
        // The type must match exactly: an int registered for a key read as float is not converted.
        // It is reported with castReport, then with missingReport, and the result is zero.
        if (const T* typed = std::any_cast<T>(&*registered))
            return *typed;
        DH_ASSERT(false, castReport);
    }
    DH_ASSERT(false, missingReport);
    return T{};
}

bool Config::getBool(const std::string& key, std::optional<bool> inlineDefault) {
    return get<bool>(key, inlineDefault, toBool, "Could not cast default value to bool", "No default value present");
}

int Config::getInt(const std::string& key, std::optional<int> inlineDefault) {
    return get<int>(key, inlineDefault, toInt, "Could not cast default value to int", "No default value present");
}

float Config::getFloat(const std::string& key, std::optional<float> inlineDefault) {
    return get<float>(key, inlineDefault, toFloat, "Could not cast default value to float",
                      "No default value present");
}

std::optional<std::string> Config::getString(const std::string& key) {
    std::lock_guard lock(valuesMutex);
    if (values.has(key)) {
        const auto value = values.get(key);
        // An object or array where text belongs falls back like a missing key.
        if (value.getKind() == Json::Object::StringKind)
            return value.asString();
    }
    // A registered default of another type, even a const char*, is passed over without a report,
    // and the caller gets nothing.
    if (auto found = defaults.find(key); found != defaults.end())
        if (const auto* text = std::any_cast<std::string>(&found->second))
            return *text;
    return std::nullopt;
}

void Config::store(const std::string& key, Json::Object value) {
    {
        // The value goes in before dirty is set, so the save that the flag triggers is sure to
        // contain it. The two locks are taken one after the other, never nested.
        std::lock_guard lock(valuesMutex);
        values.set(key, value);
    }
    {
        std::lock_guard lock(writerMutex);
        dirty = true;
    }
    writerWake.notify_one();
}

void Config::setBool(const std::string& key, bool value) {
    store(key, Json::Object(value));
    // Emitted after store has released its locks, so a listener may call getters or setters. The
    // signal carries the value but not the key.
    boolChanged.emit(value);
}

void Config::setInt(const std::string& key, int value) {
    store(key, Json::Object(value));
    intChanged.emit(value);
}

void Config::setFloat(const std::string& key, float value) {
    store(key, Json::Object(value));
    floatChanged.emit(value);
}

void Config::setString(const std::string& key, const std::string& value) {
    store(key, Json::Object(value));
    stringChanged.emit(value);
}

void Config::setDefault(const std::string& key, std::any value) {
    std::lock_guard lock(valuesMutex);
    defaults[key] = std::move(value);
}

// The named settings wrap the general getters and setters with a fixed key and default. Their
// setters emit two signals: the general one for the type, then the setting's own.
float Config::frameDropTargetChance() { return getFloat("frameDropTargetChance", 0.01f); }
void Config::setFrameDropTargetChance(float value) {
    setFloat("frameDropTargetChance", value);
    frameDropTargetChanceChanged.emit(value);
}

float Config::uiScale() { return getFloat("uiScale", 1.0f); }
void Config::setUiScale(float value) {
    setFloat("uiScale", value);
    uiScaleChanged.emit(value);
}

bool Config::crashReportingEnabled() { return getBool("crash_reporting_enabled", true); }
void Config::setCrashReportingEnabled(bool value) {
    setBool("crash_reporting_enabled", value);
    crashReportingEnabledChanged.emit(value);
}

bool Config::analyticsEnabled() { return getBool("analytics_enabled", true); }
void Config::setAnalyticsEnabled(bool value) {
    setBool("analytics_enabled", value);
    analyticsEnabledChanged.emit(value);
}

bool Config::feedbackButtonEnabled() { return getBool("feedback_button_enabled", true); }
void Config::setFeedbackButtonEnabled(bool value) {
    setBool("feedback_button_enabled", value);
    feedbackButtonEnabledChanged.emit(value);
}

// getString takes no inline default, so a registered default for "language" comes before "en".
std::string Config::language() { return getString("language").value_or("en"); }
void Config::setLanguage(const std::string& value) {
    setString("language", value);
    languageChanged.emit(value);
}

void Config::setPerformanceSettings(const PerformanceSettings& settings, bool write) {
    performanceSettings = settings;
    performanceSettings.recompute();
    if (write)
        performanceSettings.write(performanceSettingsPath());
    // Listeners receive the recomputed record, not the argument as it was passed.
    performanceSettingsChanged.emit(performanceSettings);
}

void Config::save() {
    // Held through the whole save, so the writer thread and saveNow cannot interleave; it also
    // guards the two flags used here.
    std::lock_guard saving(saveMutex);
    if (keepConfigFile)
        return;
    // Plain JSON that any other program reads; files of earlier versions end
    // their last member with a comma, which the reader still accepts.
    std::string text = "{";
    {
        // Held only while the text is built, so getters and setters are not blocked during the
        // file write.
        std::lock_guard lock(valuesMutex);
        // Becomes a comma only after a member has been written, so a skipped value leaves no stray
        // separator, even at the start.
        const char* separator = "";
        for (const auto& [key, value] : values.members()) {
            // The file holds scalars only; anything else read from it
            // would be written as nothing and break the file.
            if (value.getKind() != Json::Object::StringKind)
                continue;
            text += separator + ("\"" + Json::Object::escape(key) + "\": " + value.toText());
            separator = ", ";
        }
    }
    text += "}\n";
    try {
        Files::writeAtomically(configPath(), text);
        // Resets the flag, so that a failure after a successful save is printed again.
        saveFailureSaid = false;
    } catch (const std::exception& error) {
        // Said once, not at every change, while the folder stays unwritable.
        if (!saveFailureSaid)
            std::cerr << "could not save the settings: " << error.what() << std::endl;
        saveFailureSaid = true;
        // A soft check, so a failed save does not throw out of the writer thread, which would end
        // the process.
        DH_ASSERT(false, fmt::format("could not save config: {}", error.what()));
    }
}

void Config::writerMain() {
    std::unique_lock lock(writerMutex);
    while (true) {
        // The condition is tested before sleeping, so a change made before this thread started or
        // during a save is not lost.
        writerWake.wait(lock, [this] { return dirty.load() || stopping.load(); });
        if (stopping) {
            if (dirty) {
                dirty = false;
                // Unlocked before the last save, as in the normal pass; returning afterwards lets
                // the destructor's join finish.
                lock.unlock();
                save();
            }
            return;
        }
        // Cleared before the save, not after it: a change that arrives while the file is being
        // written sets it again and causes another pass. Several changes made before the thread
        // wakes share one save.
        dirty = false;
        lock.unlock();
        save();
        lock.lock();
    }
}

} // namespace Util
