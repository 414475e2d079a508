#pragma once

#include <filesystem>
#include <functional>
#include <string>

// The program's layer over the operating system (Linux). The rest of the
// process-level services (protected runner, dialogs, folders, memory) join
// this file as they land.
namespace Util::OS {

// Runs the body so that any crash inside it is reported and ends the process
// with exit code 1; under a debugger the body runs unprotected.
void runProtected(const std::function<void()>& body);

// Whether a debugger (a tracer) was attached at the first call; later calls
// give the same answer.
bool isDebuggerAttached();
// Traps into the debugger when one is attached; returns isDebuggerAttached().
bool breakIfDebuggerAttached();
// A modal "Error" box with the text; returns when it is closed (at once when
// there is no display to show it on).
void showErrorMessage(const std::string& text);
std::filesystem::path userDataFolder(const std::string& name);

} // namespace Util::OS
