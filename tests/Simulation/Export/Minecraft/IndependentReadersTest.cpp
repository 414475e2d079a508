#include "Simulation/Export/Minecraft/BlockRegistry.h"
#include "Simulation/Export/Minecraft/LevelData.h"
#include "Simulation/Export/Minecraft/Region.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace Simulation::Export::Minecraft;

const fs::path sourceRoot = fs::path(DURNHOLT_TEST_FIXTURES).parent_path().parent_path();
const fs::path modules = sourceRoot / "third_party" / "node_modules";
const fs::path script = sourceRoot / "tests" / "Simulation" / "Export" / "Minecraft" / "readers" / "check-export.js";

std::optional<fs::path> findNode() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((fs::path(folder) / "node").c_str(), X_OK) == 0)
            return fs::path(folder) / "node";
    return std::nullopt;
}

struct Outcome {
    int status = -1;
    std::string output;
};

// Runs node on the script with the folder, no shell; node dies with this
// process, so a test killed on a timeout leaves nothing behind.
Outcome runNode(const fs::path& node, const fs::path& folder) {
    std::vector<std::string> arguments = {node.string(), script.string(), folder.string()};
    std::vector<std::string> environment = {"NODE_PATH=" + modules.string()};
    for (char** variable = environ; *variable; ++variable)
        if (std::string(*variable).rfind("NODE_PATH=", 0) != 0)
            environment.emplace_back(*variable);
    std::vector<char*> argv, envp;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (auto& variable : environment)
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
        execve(argv[0], argv.data(), envp.data());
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

// Blocks the readers must find, in world coordinates.
struct Expected {
    int x, y, z;
    std::string name;
    std::string water; // the "level" property, when there is one
};

int worldY(int level) { return level - 64; }

// Land with bedrock, a dirt run and grass on top; a pond of still water; tufts
// of grass; one section that holds all seventeen default states.
Region landRegion(const BlockRegistry& registry, std::vector<Expected>& expected) {
    const int32_t dirt = 0, grassBlock = 3, grass = 4, water = 6, bedrock = 7;
    Region region(registry, {0, 0}, 383);
    for (int x = 0; x < 64; ++x)
        for (int z = 0; z < 64; ++z) {
            const int top = 60 + (x * 3 + z) % 7;
            region.setBlocks({x, z}, 0, 0, bedrock);
            region.setBlocks({x, z}, 1, top - 1, dirt);
            region.setBlocks({x, z}, top, top, grassBlock);
            const bool pond = x >= 32 && x < 48;
            if (pond)
                region.setBlocks({x, z}, top + 1, 66, water);
            else if (x % 5 == 0)
                region.setBlocks({x, z}, top + 1, top + 1, grass);
            if ((x * 7 + z * 3) % 29 != 0)
                continue;
            const auto nameAt = [&](int level) -> std::pair<std::string, std::string> {
                if (level == 0)
                    return {"minecraft:bedrock", ""};
                if (level < top)
                    return {"minecraft:dirt", ""};
                if (level == top)
                    return {"minecraft:grass_block", ""};
                if (pond && level <= 66)
                    return {"minecraft:water", "0"};
                if (!pond && x % 5 == 0 && level == top + 1)
                    return {"minecraft:grass", ""};
                return {"minecraft:air", ""};
            };
            for (const int level : {0, 1, top - 1, top, top + 1, 66, 67, 300}) {
                const auto [name, waterLevel] = nameAt(level);
                expected.push_back({x, worldY(level), z, name, waterLevel});
            }
        }
    // Seventeen states need five bits an entry, twelve entries a long.
    for (int level = 128; level < 144; ++level)
        for (int x = 48; x < 64; ++x)
            for (int z = 48; z < 64; ++z) {
                const int32_t id = (x * 5 + z * 3 + level) % 17;
                region.setBlocks({x, z}, level, level, id);
                if ((x + z + level) % 11 == 0) {
                    const auto& state = registry.getState(id);
                    const auto level0 = state.properties.find("level");
                    expected.push_back({x, worldY(level), z, state.name,
                                        level0 == state.properties.end() ? "" : level0->second});
                }
            }
    return region;
}

// West of the origin: negative region coordinates and a state with a property.
Region westRegion(BlockRegistry& registry, std::vector<Expected>& expected) {
    Region region(registry, {-1, 0}, 383);
    const int32_t log = registry.getOrAdd(BlockState("minecraft:oak_log", {{"axis", "z"}}));
    region.setBlocks({511, 0}, 0, 0, 7);
    region.setBlocks({500, 3}, 70, 72, log);
    expected.push_back({-1, worldY(0), 0, "minecraft:bedrock", ""});
    expected.push_back({-12, worldY(71), 3, "minecraft:oak_log", ""});
    expected.push_back({-12, worldY(73), 3, "minecraft:air", ""});
    return region;
}

std::string json(const std::vector<Expected>& blocks) {
    std::ostringstream out;
    out << R"({"regions": [[0, 0], [-1, 0]], "sectionCount": 24, "levelName": "Checked Vale", "blocks": [)";
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto& b = blocks[i];
        out << (i ? ",\n" : "\n") << R"({"x": )" << b.x << R"(, "y": )" << b.y << R"(, "z": )" << b.z
            << R"(, "name": ")" << b.name << '"';
        if (!b.water.empty())
            out << R"(, "properties": {"level": ")" << b.water << R"("})";
        out << '}';
    }
    out << "]}\n";
    return out.str();
}

TEST(IndependentReaders, ReadTheRegionsAndLevelDataWeWrite) {
    const auto node = findNode();
    if (!node)
        GTEST_SKIP() << "node is not installed: the exported files were not checked by independent readers";
    for (const char* module : {"prismarine-nbt", "prismarine-provider-anvil", "minecraft-data"})
        if (!fs::is_directory(modules / module))
            GTEST_SKIP() << "npm package " << module << " is missing under " << modules
                         << " (scripts/setup.sh installs it): the exported files were not checked";

    TempFolder folder;
    fs::create_directories(folder / "region");
    BlockRegistry registry;
    std::vector<Expected> expected;
    landRegion(registry, expected).write().save(folder / "region" / "r.0.0.mca");
    westRegion(registry, expected).write().save(folder / "region" / "r.-1.0.mca");
    writeLevelData(LevelInfo("Checked Vale", 84)).save(folder / "level.dat");
    std::ofstream(folder / "expected.json") << json(expected);

    const Outcome outcome = runNode(*node, folder.path());
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("independent readers agree"), std::string::npos) << outcome.output;
}

} // namespace
