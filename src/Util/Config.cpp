#include "Util/Config.h"

#include "Util/Assert.h"
#include "Util/Exception.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace Util {

namespace {

// No settings file comes near this; a bigger one is damage, not settings.
constexpr std::streamoff maxConfigSize = 1 << 20;

std::filesystem::path programFolder() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : executable.parent_path();
}

std::optional<std::string> readWhole(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return std::nullopt;
    const auto length = file.tellg();
    if (length < 0 || length > maxConfigSize)
        return std::string();
    std::string text(size_t(length), '\0');
    file.seekg(0);
    file.read(text.data(), length);
    return text;
}

bool toBool(const Json::Object& value) { return value.asBool(); }
int toInt(const Json::Object& value) { return value.asInt(); }
float toFloat(const Json::Object& value) { return value.asFloat(); }

} // namespace

Config& Config::instance() {
    static Config config;
    return config;
}

Config::Config() {
    takeOverOldSettings(programFolder(), assetsPath(), userDataPath());
    load();
    if (createUserFolders(userDataPath()))
        migrateOldSaves((assetsPath() / ".." / "saves").lexically_normal(), savesPath());
    writer = std::thread(&Config::writerMain, this);
}

Config::~Config() {
    {
        std::lock_guard lock(writerMutex);
        stopping = true;
        dirty = true;
    }
    writerWake.notify_all();
    if (writer.joinable())
        writer.join();
}

void Config::load() {
    try {
        performanceSettings = PerformanceSettings::read(performanceSettingsPath());
    } catch (const ::Exception&) {
        // A missing or damaged file leaves the defaults.
    }
    performanceSettings.recompute();

    const auto text = readWhole(configPath());
    Json::Object parsed = Json::Object::parse(text ? *text : "{}");
    if (!parsed.isValid()) {
        DH_ASSERT(false, "error loading config.json");
        parsed = Json::Object::parse("{}");
    }
    std::lock_guard lock(valuesMutex);
    values = std::move(parsed);
}

template <typename T>
T Config::get(const std::string& key, std::optional<T> inlineDefault, T (*convert)(const Json::Object&),
              const char* castReport, const char* missingReport) {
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
    if (auto found = defaults.find(key); found != defaults.end())
        if (const auto* text = std::any_cast<std::string>(&found->second))
            return *text;
    return std::nullopt;
}

void Config::store(const std::string& key, Json::Object value) {
    {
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
    performanceSettingsChanged.emit(performanceSettings);
}

void Config::save() {
    try {
        std::string text = "{";
        {
            std::lock_guard lock(valuesMutex);
            for (const auto& [key, value] : values.members()) {
                // The file holds scalars only; anything else read from it
                // would be written as nothing and break the file.
                if (value.getKind() != Json::Object::StringKind)
                    continue;
                text += "\"" + Json::Object::escape(key) + "\": " + value.toText() + ",";
            }
        }
        text += "}\n";

        // Written beside the old file and renamed over it, so a crash
        // mid-write keeps the old settings.
        const auto path = configPath();
        auto temporary = path;
        temporary += ".tmp";
        {
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            if (!file)
                return;
            file << text;
            file.flush();
            if (!file) {
                file.close();
                std::filesystem::remove(temporary);
                throw std::runtime_error("could not write " + temporary.string());
            }
        }
        std::filesystem::rename(temporary, path);
    } catch (const std::exception& error) {
        DH_ASSERT(false, fmt::format("could not save config: {}", error.what()));
    }
}

void Config::writerMain() {
    std::unique_lock lock(writerMutex);
    while (true) {
        writerWake.wait(lock, [this] { return dirty.load() || stopping.load(); });
        if (stopping) {
            if (dirty) {
                dirty = false;
                lock.unlock();
                save();
            }
            return;
        }
        dirty = false;
        lock.unlock();
        save();
        lock.lock();
    }
}

} // namespace Util
