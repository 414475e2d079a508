#pragma once

#include "Util/Json/Object.h"
#include "Util/PerformanceSettings.h"
#include "Util/Signal.h"

#include <glm/vec2.hpp>

#include <any>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Util {

// The one configuration of the process: the player's settings from
// config.json, the registered defaults, the performance settings, the change
// signals, and a writer thread that rewrites config.json after each change.
// Getters and setters may be called from any thread.
class Config : public virtual Listener {
public:
    // The process's store, made on first use: user folders, older versions'
    // files, both settings files, the writer thread.
    static Config& instance();

    // The game goes through instance(); tests build stores of their own over
    // a user folder of their choosing (XDG_DATA_HOME).
    Config();
    ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // The value in config.json, else the inline default, else the registered
    // default, else false or zero with a report.
    bool getBool(const std::string& key, std::optional<bool> inlineDefault = std::nullopt);
    int getInt(const std::string& key, std::optional<int> inlineDefault = std::nullopt);
    float getFloat(const std::string& key, std::optional<float> inlineDefault = std::nullopt);
    // The value's text, else the registered default, else nothing.
    std::optional<std::string> getString(const std::string& key);

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);

    void setDefault(const std::string& key, std::any value);
    // Writes config.json now, on the calling thread: the last save of a
    // process that has to end without its exit-time destructors. Never runs
    // at the same time as the writer thread's save.
    void saveNow() { save(); }

    // What went wrong while reading the settings (a damaged or unreadable
    // config.json, a stray temporary file), each said on standard error when
    // it was found; the start-up sends them as crash-report events once
    // reporting runs.
    std::vector<std::string> loadProblems();
    // What the player is told about their settings file on the main menu (a
    // damaged file moved aside, values dropped, a file that cannot be read),
    // in plain words with where the old file is kept. Handed out once: the
    // screen that shows them owns them.
    std::vector<std::string> takeNotices();
    // Whether anything is waiting to be told, without handing it out.
    bool hasNotices();
    // Adds a paragraph to what the player is told about their own files
    // (the key bindings' file tells its own).
    void tellPlayer(const std::string& text);

    float frameDropTargetChance();
    void setFrameDropTargetChance(float value);
    float uiScale();
    void setUiScale(float value);
    bool crashReportingEnabled();
    void setCrashReportingEnabled(bool value);
    bool analyticsEnabled();
    void setAnalyticsEnabled(bool value);
    bool feedbackButtonEnabled();
    void setFeedbackButtonEnabled(bool value);
    std::string language();
    void setLanguage(const std::string& value);

    // Replaces the record, recomputes it, writes performance_settings.nbt
    // when asked, then announces it. Main thread only.
    void setPerformanceSettings(const PerformanceSettings& settings, bool write);

    // Where the player's files and the game's read-only data lie. Recomputed on
    // every call, so a changed environment is followed.
    static std::filesystem::path userDataPath();
    static std::filesystem::path configPath();
    static std::filesystem::path performanceSettingsPath();
    static std::filesystem::path savesPath();
    static std::filesystem::path exportsPath();
    static std::filesystem::path modsPath();
    static std::filesystem::path campaignSavePath();
    static std::filesystem::path assetsPath();
    static std::string guiPath();
    static std::filesystem::path localisationPath();
    static std::filesystem::path biomesConfigPath();
    static std::filesystem::path plantsProcessedPath();

    // Older versions kept config.json beside the program and the performance
    // settings in the asset folder. Both are copied into the user folder, never
    // over a file already there; a copy that fails leaves the defaults.
    static void takeOverOldSettings(const std::filesystem::path& programFolder,
                                    const std::filesystem::path& assetFolder,
                                    const std::filesystem::path& userFolder);
    // Moves the saves that older versions kept beside the asset folder into
    // the new saves folder; a save that cannot be moved stays where it is.
    static void migrateOldSaves(const std::filesystem::path& oldSaves, const std::filesystem::path& saves);
    // Makes the user folder when it is missing; throws UserFolderError with
    // the folder and the system's reason when it cannot be made.
    static void createUserFolder(const std::filesystem::path& userFolder);
    // Makes saves, exports and mods under the user folder; true when the saves
    // folder was made just now. Throws UserFolderError.
    static bool createUserFolders(const std::filesystem::path& userFolder);

private:
    template <typename T>
    T get(const std::string& key, std::optional<T> inlineDefault, T (*convert)(const Json::Object&),
          const char* castReport, const char* missingReport);
    void store(const std::string& key, Json::Object value);
    void load();
    // The text of config.json: "{}" when there is none, nothing when it is
    // too large to be settings. Can't-read is said here and marks the file kept.
    std::optional<std::string> readConfigFile();
    void keepDamagedFile(const std::string& reason);
    // Keeps a copy of a file whose unusable values the next save drops.
    void keepDroppedValues(const std::vector<std::string>& keys);
    // Brings config.json's numbers into their rows' ranges; says what changed.
    std::vector<std::string> keepInRange(Json::Object& parsed);
    void removeStrayTemporaries();
    void noteProblem(const std::string& text);
    void save();
    void writerMain();

    Json::Object values;
    std::map<std::string, std::any> defaults;

public:
    PerformanceSettings performanceSettings;
    const glm::ivec2 chunkSize{128, 128};

private:
    // Guards values and defaults; never held while a signal is emitted.
    std::mutex valuesMutex;
    std::mutex writerMutex;
    std::condition_variable writerWake;
    std::atomic<bool> dirty{false};
    std::atomic<bool> stopping{false};
    std::thread writer;
    // One save at a time: the writer thread and saveNow both write config.json.
    std::mutex saveMutex;
    // Guarded by saveMutex. A config.json that exists but could not be read is
    // never written over; a failing save is said once until a save succeeds.
    bool keepConfigFile = false;
    bool saveFailureSaid = false;
    std::mutex problemsMutex;
    std::vector<std::string> problems;
    std::vector<std::string> notices;

public:
    Signal<bool> boolChanged;
    Signal<float> floatChanged;
    Signal<int> intChanged;
    Signal<std::string> stringChanged;
    Signal<PerformanceSettings> performanceSettingsChanged;
    Signal<float> frameDropTargetChanceChanged;
    Signal<bool> crashReportingEnabledChanged;
    Signal<bool> analyticsEnabledChanged;
    Signal<bool> feedbackButtonEnabledChanged;
    Signal<std::string> languageChanged;
    Signal<float> uiScaleChanged;
};

} // namespace Util
