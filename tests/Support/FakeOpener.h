#pragma once

#include "Support/TempFolder.h"
#include "Support/WaitUntil.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A stand-in "xdg-open" put first on the PATH for its lifetime. Each run
// writes the arguments it got, one a line, into the file logFor named last,
// and stays running until it is let go (or its folder goes), so that a test
// can look at the process while it lives.
class FakeOpener {
public:
    FakeOpener() : path(std::getenv("PATH") ? std::getenv("PATH") : "") {
        const auto script = folder / "bin" / "xdg-open";
        std::filesystem::create_directories(script.parent_path());
        std::ofstream(script)
            << "#!/bin/sh\n"
               "printf '%s\\n' \"$@\" > \"$OPENER_LOG.part\" && mv \"$OPENER_LOG.part\" \"$OPENER_LOG\"\n"
               "i=0\n"
               "while [ ! -e \"$OPENER_RELEASE\" ] && [ -d \"${OPENER_RELEASE%/*}\" ] && [ $i -lt 12000 ]; do\n"
               "    sleep 0.01; i=$((i + 1))\n"
               "done\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        setenv("PATH", ((folder / "bin").string() + ":" + path).c_str(), 1);
        setenv("OPENER_RELEASE", (folder / "release").c_str(), 1);
    }
    ~FakeOpener() {
        release();
        setenv("PATH", path.c_str(), 1);
    }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // Where the next run writes its arguments.
    std::filesystem::path logFor(const std::string& name) {
        const auto log = folder / name;
        setenv("OPENER_LOG", log.c_str(), 1);
        return log;
    }
    void release() { std::ofstream(folder / "release") << ""; }

    static bool waitForFile(const std::filesystem::path& file) {
        return waitUntil([&] { return std::filesystem::exists(file); });
    }
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder folder;

private:
    std::string path;
};
