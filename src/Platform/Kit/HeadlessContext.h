#pragma once

#include <stdexcept>
#include <string>

namespace Kit {

// An OpenGL 4.5 core context with no window (EGL surfaceless), current on the
// thread that made it. For tests and tools.
class HeadlessContext {
public:
    class Unavailable : public std::runtime_error {
    public:
        explicit Unavailable(const std::string& what) : std::runtime_error(what) {}
    };

    HeadlessContext();
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    void makeCurrent();
    std::string renderer() const;

private:
    void* display = nullptr;
    void* context = nullptr;
};

} // namespace Kit
