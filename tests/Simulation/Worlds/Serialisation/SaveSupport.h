#pragma once

#include "Simulation/Worlds/Serialisation/SaveData.h"
#include "Util/Serialisation/NBT/NbtSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Records with a distinct value in every cell of every grid, and the outside
// programs (node, python) that read what the game writes.
namespace SaveSupport {

using Simulation::Worlds::Serialisation::SaveData;

template <typename T>
void fillPattern(Simulation::Data::Array2D<T>& array, glm::ivec2 size, unsigned seed) {
    array = Simulation::Data::Array2D<T>(size, 16);
    for (std::size_t i = 0; i < array.elementCount(); ++i) {
        if constexpr (std::is_same_v<T, float>)
            array.data()[i] = float(seed) * 0.5f + float(i) * 0.25f - 3.0f;
        else
            array.data()[i] = T(seed * 7919u + unsigned(i) * 31u);
    }
}

// Every grid filled, the rock words including a NaN bit pattern, and
// configuration values unlike the readers' defaults.
inline SaveData sampleRecord(glm::ivec2 size = {7, 5}) {
    SaveData data;
    data.dimensions = size;
    data.resolution = 16;
    data.rainfallValues = {1, 2, 3, 4, 5, 6, 7, 0};
    data.yearsPerCycle = 250;
    data.displayYearsElapsed = 12.5f;
    data.displaySeason = 3;
    data.gameYearsElapsed = 4.25;
    data.sealevelMeanTemperatureCelsiusPoints = {1.5f, 2.5f, 3.5f, 4.5f};
    data.annualTemperatureVariationCelsius = 11.0f;
    data.name = "Valley of Ash";
    data.globalRainfallModifier = 0.75f;
    data.rainfallAdvancedMode = false;
    unsigned seed = 1;
    data.forEachFloatArray([&](SaveData::FloatArray& array, float) { fillPattern(array, size, seed++); });
    for (auto& array : data.biomeAdditional)
        fillPattern(array, size, seed++);
    data.rockLayers[2].data()[0] = std::bit_cast<float>(0x7FC00001u);
    data.rockLayers[3].data()[1] = std::bit_cast<float>(0xFFFFFFFFu);
    return data;
}

inline std::vector<uint8_t> bytesOf(const Simulation::Data::Array2DGeneric& array) {
    if (!array.hasData)
        return {};
    const auto* first = reinterpret_cast<const uint8_t*>(array.getClamped({0, 0}));
    return std::vector<uint8_t>(first, first + array.byteSize());
}

// Grids compared bit for bit, with the name of the first that differs.
inline void expectSameArrays(SaveData& expected, SaveData& actual) {
    std::vector<std::vector<uint8_t>> left, right;
    expected.forEachFloatArray([&](SaveData::FloatArray& array, float) { left.push_back(bytesOf(array)); });
    actual.forEachFloatArray([&](SaveData::FloatArray& array, float) { right.push_back(bytesOf(array)); });
    for (int i = 0; i < 16; ++i) {
        left.push_back(bytesOf(expected.biomeAdditional[i]));
        right.push_back(bytesOf(actual.biomeAdditional[i]));
    }
    for (int i = 0; i < 16; ++i) {
        left.push_back(bytesOf(expected.lava[i]));
        right.push_back(bytesOf(actual.lava[i]));
    }
    ASSERT_EQ(left.size(), right.size());
    for (std::size_t i = 0; i < left.size(); ++i)
        EXPECT_EQ(left[i], right[i]) << "grid " << i << " in fill order";
}

struct ToolResult {
    int status = -1;
    std::string output;
};

// Runs a program (searched on PATH) without a shell; it dies with the test.
inline ToolResult runTool(std::vector<std::string> arguments, const std::vector<std::string>& extraEnvironment = {}) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return {};
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return {};
    }
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        for (const auto& variable : extraEnvironment)
            putenv(const_cast<char*>(variable.c_str()));
        dup2(ends[1], STDOUT_FILENO);
        dup2(ends[1], STDERR_FILENO);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(ends[1]);
    ToolResult result;
    char buffer[4096];
    ssize_t count;
    while ((count = read(ends[0], buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR))
        if (count > 0)
            result.output.append(buffer, std::size_t(count));
    close(ends[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline std::filesystem::path sourceRoot() {
    return std::filesystem::path(DURNHOLT_TEST_FIXTURES).parent_path().parent_path();
}

inline ToolResult runNode(const std::string& script, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(),
                     {"node", (sourceRoot() / "tests/Simulation/Worlds/Serialisation/readers" / script).string()});
    return runTool(arguments, {"NODE_PATH=" + (sourceRoot() / "third_party/node_modules").string()});
}

inline ToolResult runPython(const std::string& script, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(),
                     {"python3", (sourceRoot() / "tests/Simulation/Worlds/Serialisation/readers" / script).string()});
    return runTool(arguments);
}

} // namespace SaveSupport
