#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

// Runs an outside program (an independent reader of what the game wrote)
// without a shell, found on PATH, and collects what it prints. The child dies
// with the test, so a test killed on a timeout leaves nothing behind; it is
// waited for on every path.
namespace ToolRun {

struct Outcome {
    // The exit code; 127 when the program could not be started, 128 + the
    // signal when one ended it, -1 when no child could be made.
    int status = -1;
    // Standard output and error together.
    std::string output;
};

// `environment` replaces or adds variables ("NAME=value") for the child.
inline Outcome run(std::vector<std::string> arguments, const std::vector<std::string>& environment = {}) {
    std::vector<std::string> variables = environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry(*variable);
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& given : environment)
            replaced |= given.rfind(name + "=", 0) == 0;
        if (!replaced)
            variables.push_back(entry);
    }
    std::vector<char*> argv, envp;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return {};
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        dup2(ends[1], STDOUT_FILENO);
        dup2(ends[1], STDERR_FILENO);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(ends[1]);
    Outcome outcome;
    char buffer[4096];
    ssize_t count;
    while ((count = read(ends[0], buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR))
        if (count > 0)
            outcome.output.append(buffer, size_t(count));
    close(ends[0]);
    if (child < 0)
        return outcome;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

} // namespace ToolRun
