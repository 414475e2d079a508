/*
 * Builds an event's JSON by hand and stores it as a report. toJson joins the fragments that the
 * small helpers return for contexts, frames, exceptions, breadcrumbs and attachments, with strings
 * from outside going through Json::quote. writeEventFile then takes the finished text, which the
 * caller may have changed in between, and uses the event and scope only for the file names and the
 * attachments to copy.
 */
#include "Platform/CrashReports/EventFile.h"

#include "Platform/CrashReports/Json.h"
#include "Platform/Files/AtomicFile.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace CrashReports {

namespace {

// Attachments larger than this stay where they are; the report names them.
constexpr std::uintmax_t attachmentCopyLimit = 16u << 20;

// Fixed notation with six decimals, so 1.5 becomes 1.500000 and an epoch time keeps its
// microsecond digits without an exponent.
std::string number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// Addresses travel as hexadecimal strings, 4096 as "0x1000", so a 64-bit value does not lose
// digits in a reader that holds numbers as doubles.
std::string address(std::uintptr_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// Members keep the order of the context and their values are always strings: a=1 and b=2 give
// {"a":"1","b":"2"}, and an empty context gives {}.
std::string contextJson(const Context& context) {
    std::string out = "{";
    for (std::size_t i = 0; i < context.size(); ++i)
        out += (i ? "," : "") + Json::quote(context[i].first) + ":" + Json::quote(context[i].second);
    return out + "}";
}

std::string framesJson(const std::vector<Frame>& frames) {
    std::string out = "[";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto& frame = frames[i];
        out += i ? "," : "";
        out += "{\"instruction_addr\":" + Json::quote(address(frame.instructionAddress));
        // A frame that was not symbolised has none of the next three members and carries its
        // instruction address alone.
        if (!frame.function.empty())
            out += ",\"function\":" + Json::quote(frame.function);
        if (!frame.module.empty())
            out += ",\"package\":" + Json::quote(frame.module);
        if (frame.moduleAddress != 0)
            out += ",\"image_addr\":" + Json::quote(address(frame.moduleAddress));
        out += "}";
    }
    return out + "]";
}

std::string exceptionJson(const ExceptionValue& exception) {
    std::string out = "{\"type\":" + Json::quote(exception.type) + ",\"value\":" + Json::quote(exception.value);
    // The mechanism object is written when either part is known. With only the handled flag set,
    // its type falls back to "generic"; an unset flag is left out rather than written as false.
    if (!exception.mechanism.empty() || exception.handled) {
        out += ",\"mechanism\":{\"type\":" + Json::quote(exception.mechanism.empty() ? "generic" : exception.mechanism);
        if (exception.handled)
            out += std::string(",\"handled\":") + (*exception.handled ? "true" : "false");
        out += "}";
    }
    if (!exception.frames.empty())
        out += ",\"stacktrace\":{\"frames\":" + framesJson(exception.frames) + "}";
    return out + "}";
}

std::string breadcrumbsJson(const std::deque<Breadcrumb>& crumbs) {
    std::string out = "[";
    bool first = true;
    for (const auto& crumb : crumbs) {
        out += first ? "" : ",";
        first = false;
        out += "{\"timestamp\":" + number(crumb.timestamp) + ",\"type\":" + Json::quote(crumb.type) +
               ",\"category\":" + Json::quote(crumb.category) + ",\"message\":" + Json::quote(crumb.message) + "}";
    }
    return out + "]";
}

std::string attachmentsJson(const std::vector<Attachment>& files) {
    std::string out = "[";
    for (std::size_t i = 0; i < files.size(); ++i)
        out += (i ? "," : "") + std::string("{\"filename\":") + Json::quote(files[i].path.filename().string()) +
               ",\"path\":" + Json::quote(files[i].path.string()) + "}";
    return out + "]";
}

void copyAttachments(const std::filesystem::path& folder, const std::vector<Attachment>& files) {
    if (files.empty())
        return;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const auto& file : files) {
        // A successful call clears the error code, so a failure with one file does not carry over
        // to the next. A file whose size cannot be read is skipped; one of exactly 16777216 bytes
        // is still copied.
        const auto size = std::filesystem::file_size(file.path, error);
        if (error || size > attachmentCopyLimit)
            continue;
        std::filesystem::copy_file(file.path, folder / file.path.filename(),
                                   std::filesystem::copy_options::overwrite_existing, error);
    }
}

} // namespace

// Id, timestamp, platform, breadcrumbs and contexts are always written, the last two even when
// empty. The other members appear only when they hold something, which is why each of them brings
// its own leading comma.
std::string toJson(const Event& event, const Scope& scope, const std::string& release) {
    std::string out = "{\"event_id\":" + Json::quote(event.id) + ",\"timestamp\":" + number(event.timestamp) +
                      ",\"platform\":\"native\"";
    if (!release.empty())
        out += ",\"release\":" + Json::quote(release);
    if (event.level)
        out += ",\"level\":" + Json::quote(levelName(*event.level));
    if (!event.logger.empty())
        out += ",\"logger\":" + Json::quote(event.logger);
    if (event.message)
        out += ",\"message\":{\"formatted\":" + Json::quote(*event.message) + "}";
    if (!event.exceptions.empty()) {
        out += ",\"exception\":{\"values\":[";
        for (std::size_t i = 0; i < event.exceptions.size(); ++i)
            out += (i ? "," : "") + exceptionJson(event.exceptions[i]);
        out += "]}";
    }
    out += ",\"breadcrumbs\":{\"values\":" + breadcrumbsJson(scope.breadcrumbs()) + "}";
    out += ",\"contexts\":{";
    bool first = true;
    for (const auto& [name, context] : scope.contexts()) {
        out += (first ? "" : ",") + Json::quote(name) + ":" + contextJson(context);
        first = false;
    }
    out += "}";
    if (!scope.attachments().empty())
        out += ",\"attachments\":" + attachmentsJson(scope.attachments());
    return out + "}\n";
}

std::filesystem::path writeEventFile(const std::filesystem::path& folder, const Event& event, const Scope& scope,
                                     const std::string& json) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const auto target = folder / (event.id + ".json");
    try {
        Files::AtomicFile file(target);
        file.write(json);
        // Copied before the commit, so the copying is over by the time the report appears under
        // its final name. A failed copy only sets an error code and does not stop the report.
        copyAttachments(folder / (event.id + ".attachments"), scope.attachments());
        file.commit();
    } catch (const Files::WriteError&) {
        return {};
    }
    return target;
}

} // namespace CrashReports
