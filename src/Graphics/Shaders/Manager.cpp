#include "Graphics/Shaders/Manager.h"

#include "Graphics/Shaders/ProgramList.h"

#include "Platform/Kit/Assets.h"
#include "Util/Assert.h"
#include "Util/Exception.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>

namespace Graphics::Shaders {

namespace {

const std::string shaderFolder = "shaders/";

struct IncludeLine {
    std::string name;
    bool mixin = false;
};

// An include line names its file between double quotes; "mixin" only counts
// in front of the name, and a "//" at or before the "#include" makes the line
// a comment that stays in the source.
std::optional<IncludeLine> parseInclude(const std::string& line) {
    const auto include = line.find("#include");
    if (include == std::string::npos)
        return std::nullopt;
    const auto comment = line.find("//");
    if (comment != std::string::npos && comment <= include)
        return std::nullopt;

    IncludeLine result;
    const auto open = line.find('"');
    std::size_t nameStart = 0;
    if (open == std::string::npos) {
        result.name = line;
    } else {
        nameStart = open + 1;
        const auto close = line.find('"', nameStart);
        result.name = line.substr(nameStart, close == std::string::npos ? std::string::npos : close - nameStart);
    }
    const auto mixin = line.find("mixin");
    result.mixin = mixin != std::string::npos && mixin < nameStart;
    return result;
}

std::string fileNamePart(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joinChain(const std::vector<std::string>& files, const std::string& last) {
    std::string chain;
    for (const auto& file : files)
        chain += file + " -> ";
    return chain + last;
}

// Mesa writes "0:12(5): error: ..." (source string, line, column); other
// drivers write "0(12) : error ...". Taking every bracketed number would read
// Mesa's column as the line, so its form is matched first as a whole.
const std::regex& lineReference() {
    static const std::regex pattern(R"(\d+:(\d+)\(\d+\)|\((\d+)\))", std::regex::ECMAScript);
    return pattern;
}

// A number too large for a line is no line of ours: it is reported as out of
// bounds rather than aborting the report.
std::int32_t readLineNumber(const std::string& digits) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::numeric_limits<std::int32_t>::max();
    return value;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    return lines;
}

[[noreturn]] void failCompiling(const std::string& names, const std::string& reason) {
    const std::string text = "Compiling " + names + "\n" + reason + "\n";
    std::cerr << text << "\n";
    throw Exception(text);
}

} // namespace

Manager::~Manager() = default;

Kit::gl::GlslProgRef Manager::getProgram(const std::string& vertex, const std::string& fragment,
                                         const std::string& geometry, const Attributes& attributes) {
    const std::string key = vertex + "____" + fragment + "____" + geometry;
    if (const auto found = programs.find(key); found != programs.end())
        return found->second;
    auto program = buildProgram(vertex, fragment, geometry, attributes);
    programs.emplace(key, program);
    return program;
}

Kit::gl::GlslProgRef Manager::getComputeProgram(const std::string& name) {
    const std::string key = name + "__compute";
    if (const auto found = programs.find(key); found != programs.end())
        return found->second;
    auto program = buildComputeProgram(name);
    programs.emplace(key, program);
    return program;
}

Kit::gl::GlslProgRef Manager::buildProgram(const std::string& vertex, const std::string& fragment,
                                           const std::string& geometry, const Attributes& attributes) {
    Kit::gl::GlslProg::Format format;
    format.vertex(joinSource(loadSource(shaderFolder + vertex)));
    format.fragment(joinSource(loadSource(shaderFolder + fragment)));
    if (!geometry.empty())
        format.geometry(joinSource(loadSource(shaderFolder + geometry)));
    for (const auto& [semantic, name] : attributes)
        format.attrib(semantic, name);
    format.label(vertex + " " + fragment);
    try {
        return Kit::gl::GlslProg::create(format);
    } catch (const Kit::gl::GlslProgExc& failure) {
        failCompiling(vertex + " " + fragment + " " + geometry, failure.what());
    }
}

Kit::gl::GlslProgRef Manager::buildComputeProgram(const std::string& name) {
    const Source source = loadSource(shaderFolder + name);
    try {
        return Kit::gl::GlslProg::create(Kit::gl::GlslProg::Format().compute(joinSource(source)).label(name));
    } catch (const Kit::gl::GlslProgExc& failure) {
        mapErrorLine(failure, source);
    }
}

void Manager::precompileAll() {
    for (const ProgramRequest& request : precompiledPrograms()) {
        // The compiler's report names files and lines; a player reading the
        // crash report also needs to know which program stopped the start.
        try {
            if (request.kind == ProgramRequest::Kind::Compute)
                getComputeProgram(request.vertex);
            else
                getProgram(request.vertex, request.fragment, request.geometry);
        } catch (const Exception& failure) {
            throw Exception(fmt::format("Shader program {} could not be built:\n{}", request.describe(),
                                        failure.what()));
        }
    }
    precompiled = true;
}

Source Manager::loadSource(const std::string& path) {
    std::set<std::string> includedNames;
    return loadSource(path, includedNames);
}

Source Manager::loadSource(const std::string& path, std::set<std::string>& includedNames) {
    std::vector<std::string> openFiles;
    return expand(path, includedNames, openFiles);
}

// `openFiles` is the chain of files being expanded right now. A name enters
// `includedNames` only after its expansion, so without the chain a file that
// includes itself, directly or round a loop, would recurse until the stack ran
// out.
Source Manager::expand(const std::string& path, std::set<std::string>& includedNames,
                       std::vector<std::string>& openFiles) {
    DH_ASSERT(!precompiled, "shader should not be loaded at runtime");
    if (std::find(openFiles.begin(), openFiles.end(), path) != openFiles.end())
        throw Exception(fmt::format("shader includes itself: {}", joinChain(openFiles, path)));

    // A file the lookup cannot find is named by its asset path: an empty name
    // would leave the reader guessing which include is missing.
    const auto resolved = Kit::Assets::find(path);
    std::ifstream file;
    std::error_code error;
    if (resolved && std::filesystem::is_regular_file(*resolved, error))
        file.open(*resolved);
    if (!file.is_open())
        throw Exception(fmt::format("could not open shader {}", resolved ? resolved->string() : path));

    openFiles.push_back(path);
    const std::string fileName = fileNamePart(path);
    Source records;
    std::string line;
    for (std::int32_t counter = 1; std::getline(file, line); ++counter) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto include = parseInclude(line);
        if (!include) {
            records.push_back({line, fileName, counter});
            continue;
        }
        if (include->mixin || !includedNames.count(include->name)) {
            Source included = expand(shaderFolder + include->name, includedNames, openFiles);
            records.insert(records.end(), std::make_move_iterator(included.begin()),
                           std::make_move_iterator(included.end()));
            includedNames.insert(include->name);
        }
    }
    openFiles.pop_back();
    return records;
}

std::vector<ErrorReference> Manager::translateErrors(const std::string& log) {
    std::vector<ErrorReference> references;
    for (const auto& logLine : splitLines(log)) {
        for (std::sregex_iterator match(logLine.begin(), logLine.end(), lineReference()), end; match != end; ++match) {
            const auto& digits = (*match)[1].matched ? (*match)[1] : (*match)[2];
            references.push_back({logLine, readLineNumber(digits.str())});
        }
    }
    return references;
}

void Manager::mapErrorLine(const Kit::gl::GlslProgExc& failure, const Source& source) {
    const std::string log = failure.what();
    const auto references = translateErrors(log);
    std::string report;
    if (references.empty())
        report = log;
    for (const auto& reference : references) {
        const bool inRange = reference.line >= 1 && std::size_t(reference.line) <= source.size();
        DH_ASSERT(inRange, "line number out of bounds");
        if (inRange) {
            const auto& record = source[std::size_t(reference.line) - 1];
            report += fmt::format("{}:{}\n{}\n", record.file, record.line, record.text);
        }
        report += reference.logLine + "\n\n";
    }
    std::cerr << report;
    throw Exception(report);
}

} // namespace Graphics::Shaders
