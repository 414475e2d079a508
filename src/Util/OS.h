#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace Kit {
class Window;
}

// The program's layer over the operating system (Linux).
namespace Util::OS {

// Runs the body so that any crash inside it (an exception leaving it, an
// exception leaving any other thread, std::terminate, a fault signal) is
// reported and ends the process with exit code 1. Under a debugger the body
// runs unprotected, so the debugger sees each exception where it is raised.
void runProtected(const std::function<void()>& body);

// What the protected runner caught.
struct Crash {
    std::exception_ptr exception;               // the C++ exception, if one was thrown
    const std::type_info* exceptionType = nullptr;
    int signal = 0;                             // the fault signal, if one was raised
    const void* faultAddress = nullptr;
    std::vector<std::uintptr_t> stack;          // innermost first
};
// Reports a crash: an exception we can describe leaves the breadcrumbs
// "error_type" and "error_message" and a fatal event with its type, text and
// stack; anything else goes to the crash reporter as it is. Does not end the process.
void crashFilter(const Crash& crash);

// The readable C++ name of a type, e.g. "Util::Serialisation::Exception".
std::string demangle(const char* mangledName);
std::string typeName(const std::type_info& type);

// Whether a debugger (a tracer) was attached at the first call; later calls
// give the same answer.
bool isDebuggerAttached();
// Traps into the debugger when one is attached; returns isDebuggerAttached().
bool breakIfDebuggerAttached();

// "<caption> (<memory> GB); " for every graphics card the system lists,
// without asking a GL driver; empty when nothing is known.
std::string graphicsCardDescription();
// The same from a DRM class folder laid out like /sys/class/drm.
std::string describeGraphicsCards(const std::filesystem::path& drmFolder);

// The kernel's timers are fine-grained already; kept so start-up reads the same everywhere.
void setTimerResolution();

// A modal "Error" box with the text; returns when it is closed (at once when
// there is no display to show it on).
void showErrorMessage(const std::string& text);
std::filesystem::path userDataFolder(const std::string& name);
// The folder of the running program; empty when it cannot be told.
std::filesystem::path programFolder();
// The player's home folder ($HOME, else the account's); empty when unknown.
std::filesystem::path homeFolder();

// Opens an http or https address, or an existing local document or folder
// (by absolute path), with the desktop's default handler, started with an
// argument vector. Anything else is ignored. Returns whether a handler was
// started; nothing of the caller's waits for it to end.
bool shellOpen(const std::string& text);
// Whether the text is an http or https address (by its scheme alone).
bool isWebAddress(const std::string& text);
// What shellOpen would hand to the handler for the text, if anything.
std::optional<std::string> shellOpenTarget(const std::string& text);

enum DialogOptions : unsigned {
    pickFolders = 1u << 0,
    fileSystemOnly = 1u << 1,
};
// A native chooser (zenity or kdialog, when installed); nothing when the player
// cancels or no chooser is at hand. A full-screen or borderless window is
// minimised meanwhile.
std::optional<std::filesystem::path> showFileDialog(Kit::Window* window, unsigned options);
std::optional<std::filesystem::path> chooseFolder(Kit::Window* window);
std::optional<std::filesystem::path> chooseFile(Kit::Window* window);

// Logical processors.
int processorCount();

// In GiB.
struct MemoryInfo {
    double totalPhysical = 0;
    double tracked = 0; // filled in by the caller
    double processResident = 0;
};
MemoryInfo memoryInfo();

bool isWindowFocused(const Kit::Window& window);

// Converts in the current locale; stops at the first character it cannot convert.
std::string toNarrow(const std::wstring& text);

} // namespace Util::OS
