#include "Main/GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

// This process's environment with the changes applied, as execve wants it.
std::vector<std::string> environmentFor(const GameProcess::Environment& changes, const std::string& userFolder) {
    std::vector<std::pair<std::string, std::string>> set = changes.set;
    set.emplace_back("XDG_DATA_HOME", userFolder);
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& unset : changes.unset)
            replaced = replaced || name == unset;
        for (const auto& [key, value] : set)
            replaced = replaced || name == key;
        if (!replaced)
            entries.push_back(text);
    }
    for (const auto& [key, value] : set)
        entries.push_back(key + "=" + value);
    return entries;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> list;
    for (auto& text : texts)
        list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

int codeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

} // namespace

GameProcess::GameProcess(const Environment& environment) {
    std::filesystem::create_directories(folder / "Durnholt 2");
    std::ofstream(folder / "Durnholt 2" / "config.json") << "{\"analytics_enabled\": \"false\",}\n";

    std::vector<std::string> arguments{DURNHOLT_GAME_BINARY};
    std::vector<std::string> variables = environmentFor(environment, folder.path().string());
    auto argv = pointers(arguments);
    auto envp = pointers(variables);
    const std::string outputPath = (folder / "output.txt").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // A group of its own, so that killing it also ends whatever it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = -1;
    if (posix_spawn(&child, DURNHOLT_GAME_BINARY, &actions, &attributes, argv.data(), envp.data()) == 0)
        pid = child;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

GameProcess::~GameProcess() { kill(); }

std::optional<int> GameProcess::waitForExit(std::chrono::seconds limit) {
    if (exitCode || pid <= 0)
        return exitCode;
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        // Looked at without reaping, so that the group id stays the game's
        // until whatever the game left running in it is gone too.
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
            reap(false);
            return exitCode;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}

void GameProcess::kill() {
    if (pid > 0 && !exitCode)
        reap(true);
}

void GameProcess::reap(bool killGame) {
    ::kill(-pid, SIGKILL);
    if (killGame)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    exitCode = codeOf(status);
}

std::string GameProcess::output() const {
    std::ifstream in(folder / "output.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
