#pragma once

#include "Games/Autoplay/Command.h"

#include <string>

namespace Games::Autoplay {

// The main menu's sandbox button.
class StartSandboxCommand : public Command {
public:
    bool canRun(Util::ObjectRegistry& registry) override;
    bool run(Util::ObjectRegistry& registry) override;
};

// A sample world started from the sandbox page.
class StartSampleCommand : public Command {
public:
    explicit StartSampleCommand(std::string sample) : sample(std::move(sample)) {}

    bool canRun(Util::ObjectRegistry& registry) override;
    bool run(Util::ObjectRegistry& registry) override;

    const std::string& getSample() const { return sample; }

private:
    std::string sample;
};

} // namespace Games::Autoplay
