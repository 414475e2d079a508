#pragma once

#include "Games/DebugPages/SubInterface.h"

#include <cstdint>
#include <vector>

namespace Util::Performance {
struct LogRecord;
}
namespace Util::Services {
class Service;
}

namespace Graphics::GUI::Interfaces::Debug {

// The "services" page: one registered service at a time, chosen by name, with
// its finished jobs, its load and its log lines.
class Services : public SubInterface {
public:
    explicit Services(Debug::Interface& debugInterface);

    void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;

    // The log region: the messages oldest first, as written, kept scrolled to
    // the newest.
    static void drawLogs(const std::vector<Util::Performance::LogRecord>& records);

private:
    static void drawService(const Util::Services::Service& service);

    // Kept while services come and go, so it may come to name another one, or
    // none.
    int32_t selectedIndex = 0;
};

} // namespace Graphics::GUI::Interfaces::Debug
