#pragma once

#include "Platform/Entities/Registry.h"
#include "Util/Services/Message.h"
#include "Util/Services/MessageKind.h"
#include "Util/Services/MessageWrapper.h"
#include "Util/Services/Service.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Simulation::Worlds {

// Sets how fast the objects move while the world runs fast (0 when paused).
using SetFastForwardSpeedRequest =
    Util::Services::SimpleMessage<double, Util::Services::MessageKind::SetFastForwardSpeedRequest>;

std::unique_ptr<Util::Services::MessageWrapper> makeSetFastForwardSpeedRequest(const Util::Services::Service& sender,
                                                                              std::int64_t target, double speed);
// Clears the transient objects after the land has changed under them.
std::unique_ptr<Util::Services::MessageWrapper>
makeClearTransientObjectsRequest(const Util::Services::Service& sender, std::int64_t target);

// The world's objects service ("objects"), as far as the world talks to it:
// its own thread, the fast-forward speed and the clearing of transient
// objects. Until the objects themselves live here it only keeps what it was
// told, which the world's tests read.
class ObjectsService : public Util::Services::Service {
public:
    static constexpr const char* serviceName = "objects";

    ObjectsService();
    ~ObjectsService() override;

    using Service::startThread;

    struct Received {
        int kind = 0;
        double speed = 0.0; // kind 30 only
    };
    std::vector<Received> received() const;

    // Where the world's objects will live, as the generator made it.
    Entities::Registry registry;

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override;

private:
    mutable std::mutex mutex;
    std::vector<Received> messages;
};

} // namespace Simulation::Worlds
