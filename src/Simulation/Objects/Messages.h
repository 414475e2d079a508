#pragma once

#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Currency.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Type.h"
#include "Util/Assert.h"
#include "Util/Services/Message.h"
#include "Util/Services/MessageKind.h"
#include "Util/Services/MessageWrapper.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Util::Services {
class Service;
}

// What the objects service is told and what it answers. Subscriptions live in
// ChunkSubscribe.h, the camera's ray in RayCastRequest.h and the published
// groups in ObjectComponentsResponse.h; the rest is here. Each class's create
// wraps a new message of the class's kind from the sending service, ready for
// Util::Services::Manager::send.
namespace Simulation::Objects {

using Entity = std::uint64_t;

// Builds a message of T and wraps it with T's kind.
template <typename T, typename... Args>
std::unique_ptr<Util::Services::MessageWrapper> wrapMessage(const Util::Services::Service& sender,
                                                            std::int64_t target, Args&&... args) {
    return std::make_unique<Util::Services::MessageWrapper>(T::kind, std::make_unique<T>(std::forward<Args>(args)...),
                                                            sender, target);
}

// The message of a wrapper as the class its kind promises; a message of
// another class is reported and left unread rather than read as the wrong
// layout.
template <typename T>
T* messageAs(const Util::Services::MessageWrapper& wrapper) {
    auto* message = dynamic_cast<T*>(wrapper.message.get());
    DH_ASSERT(message != nullptr, "objects message of the wrong class for its kind");
    return message;
}

// Kind 11, broadcast: the first object the index lists on a camera ray. When
// nothing was hit, hit is false and meta is all zero.
struct RayCastResponse : Util::Services::Message {
    static constexpr int kind = Util::Services::MessageKind::RayCastResponse;

    RayCastResponse(Entity entity, bool hit, const Components::Meta& meta) : entity(entity), hit(hit), meta(meta) {}

    Entity entity;
    bool hit;
    Components::Meta meta;
};

// Kind 12, from the objects debug window: stepping on or off, one step forwards.
// The service does not step back.
struct StepRequest : Util::Services::Message {
    static constexpr int kind = Util::Services::MessageKind::StepRequest;

    StepRequest(bool stepping, bool stepForwards, bool stepBack)
        : stepping(stepping), stepForwards(stepForwards), stepBack(stepBack) {}
    static std::unique_ptr<Util::Services::MessageWrapper> create(const Util::Services::Service& sender,
                                                                  std::int64_t target, bool stepping,
                                                                  bool stepForwards, bool stepBack);

    bool stepping;
    bool stepForwards;
    bool stepBack;
};

// Kind 28, from the world after every terrain edit: plants and animals stand on
// land that has changed, so they are made again.
struct ClearTransientObjectsRequest : Util::Services::Message {
    static constexpr int kind = Util::Services::MessageKind::ClearTransientObjectsRequest;

    static std::unique_ptr<Util::Services::MessageWrapper> create(const Util::Services::Service& sender,
                                                                  std::int64_t target);
};

// Kind 15: one object of a type at a world position; answered with kind 17,
// which echoes the parameter.
struct AddObjectRequest : Util::Services::Message {
    static constexpr int kind = Util::Services::MessageKind::AddObjectRequest;

    AddObjectRequest(Type type, glm::vec3 position, std::uint64_t parameter)
        : type(type), position(position), parameter(parameter) {}
    static std::unique_ptr<Util::Services::MessageWrapper> create(const Util::Services::Service& sender,
                                                                  std::int64_t target, Type type,
                                                                  glm::vec3 position, std::uint64_t parameter);

    Type type;
    glm::vec3 position;
    std::uint64_t parameter;
};

// Kind 16: a settlement building; preview while the player is still placing it.
struct AddBuildingObjectRequest : AddObjectRequest {
    static constexpr int kind = Util::Services::MessageKind::AddBuildingObjectRequest;

    AddBuildingObjectRequest(glm::vec3 position, std::uint64_t parameter, Components::Building::Type buildingType,
                             bool preview)
        : AddObjectRequest(BUILDING, position, parameter), buildingType(buildingType), preview(preview) {}
    static std::unique_ptr<Util::Services::MessageWrapper> create(const Util::Services::Service& sender,
                                                                  std::int64_t target, glm::vec3 position,
                                                                  std::uint64_t parameter,
                                                                  Components::Building::Type buildingType,
                                                                  bool preview);

    Components::Building::Type buildingType;
    bool preview;
};

// Kind 17: the objects an add request made, in creation order.
struct AddObjectResponse : Util::Services::Message {
    static constexpr int kind = Util::Services::MessageKind::AddObjectResponse;

    AddObjectResponse(std::vector<Entity> entities, std::uint64_t parameter)
        : entities(std::move(entities)), parameter(parameter) {}
    static std::unique_ptr<Util::Services::MessageWrapper> create(const Util::Services::Service& sender,
                                                                  std::int64_t target, std::vector<Entity> entities,
                                                                  std::uint64_t parameter);

    std::vector<Entity> entities;
    std::uint64_t parameter;
};

// Every request about one object starts with its entity, so that a removal
// (kind 21) can be sent with any of them.
struct EntityRequest : Util::Services::Message {
    explicit EntityRequest(Entity entity) : entity(entity) {}

    Entity entity;
};

// Kind 18: a building moved, or taken out of (or put into) preview.
struct UpdateBuildingRequest : EntityRequest {
    static constexpr int kind = Util::Services::MessageKind::UpdateBuildingRequest;

    UpdateBuildingRequest(Entity entity, glm::vec3 position, bool preview)
        : EntityRequest(entity), position(position), preview(preview) {}
    static std::unique_ptr<Util::Services::MessageWrapper> create(const Util::Services::Service& sender,
                                                                  std::int64_t target, Entity entity,
                                                                  glm::vec3 position, bool preview);

    glm::vec3 position;
    bool preview;
};

// Kind 19: what a building works with.
struct ChangeBuildingCurrencyRequest : EntityRequest {
    static constexpr int kind = Util::Services::MessageKind::ChangeBuildingCurrencyRequest;

    ChangeBuildingCurrencyRequest(Entity entity, Components::Currency::Type currency)
        : EntityRequest(entity), currency(currency) {}
    static std::unique_ptr<Util::Services::MessageWrapper> create(const Util::Services::Service& sender,
                                                                  std::int64_t target, Entity entity,
                                                                  Components::Currency::Type currency);

    Components::Currency::Type currency;
};

// Kind 20: a building switched on or off.
struct ChangeBuildingEnabledRequest : EntityRequest {
    static constexpr int kind = Util::Services::MessageKind::ChangeBuildingEnabledRequest;

    ChangeBuildingEnabledRequest(Entity entity, bool enabled) : EntityRequest(entity), enabled(enabled) {}
    static std::unique_ptr<Util::Services::MessageWrapper> create(const Util::Services::Service& sender,
                                                                  std::int64_t target, Entity entity, bool enabled);

    bool enabled;
};

// Kind 22: a building pulled down (its costs are partly refunded); kind 21
// removes any object with the same layout.
struct RemoveBuildingRequest : EntityRequest {
    static constexpr int kind = Util::Services::MessageKind::RemoveBuildingRequest;

    explicit RemoveBuildingRequest(Entity entity) : EntityRequest(entity) {}
    static std::unique_ptr<Util::Services::MessageWrapper> create(const Util::Services::Service& sender,
                                                                  std::int64_t target, Entity entity);
};

// Kind 29: a building hops when it is set down.
struct AddHeightAnimationRequest : EntityRequest {
    static constexpr int kind = Util::Services::MessageKind::AddHeightAnimationRequest;

    AddHeightAnimationRequest(Entity entity, float rise, float gravity)
        : EntityRequest(entity), rise(rise), gravity(gravity) {}
    static std::unique_ptr<Util::Services::MessageWrapper> create(const Util::Services::Service& sender,
                                                                  std::int64_t target, Entity entity, float rise,
                                                                  float gravity);

    float rise;
    float gravity;
};

// Kind 30, from the world every frame: 2 at normal speed, 4 fast, 0 paused.
struct SetFastForwardSpeedRequest : Util::Services::Message {
    static constexpr int kind = Util::Services::MessageKind::SetFastForwardSpeedRequest;

    explicit SetFastForwardSpeedRequest(double speed) : speed(speed) {}
    static std::unique_ptr<Util::Services::MessageWrapper> create(const Util::Services::Service& sender,
                                                                  std::int64_t target, double speed);

    double speed;
};

// Kind 31: charges a building's placing (or relocation) costs; a building the
// store cannot pay for is removed.
struct DeductBuildingCostsRequest : EntityRequest {
    static constexpr int kind = Util::Services::MessageKind::DeductBuildingCostsRequest;

    DeductBuildingCostsRequest(Entity entity, bool placedBefore) : EntityRequest(entity), placedBefore(placedBefore) {}
    static std::unique_ptr<Util::Services::MessageWrapper> create(const Util::Services::Service& sender,
                                                                  std::int64_t target, Entity entity,
                                                                  bool placedBefore);

    bool placedBefore;
};

// Kind 32, to every subscriber that admits the type: an object is gone.
// remaining counts the other members of its group with the same subType.
struct RemoveObjectResponse : Util::Services::Message {
    static constexpr int kind = Util::Services::MessageKind::RemoveObjectResponse;

    RemoveObjectResponse(Entity entity, Type type, std::int32_t subType, glm::ivec2 groupPosition,
                         std::int32_t remaining)
        : entity(entity), type(type), subType(subType), groupPosition(groupPosition), remaining(remaining) {}
    static std::unique_ptr<Util::Services::MessageWrapper> create(const Util::Services::Service& sender,
                                                                  std::int64_t target, Entity entity, Type type,
                                                                  std::int32_t subType, glm::ivec2 groupPosition,
                                                                  std::int32_t remaining);

    Entity entity;
    Type type;
    std::int32_t subType;
    glm::ivec2 groupPosition;
    std::int32_t remaining;
};

// Kind 34: spends currency from the settlement's store; a currency never goes
// below 0.
struct ModifyCurrencyRequest : Util::Services::Message {
    static constexpr int kind = Util::Services::MessageKind::ModifyCurrencyRequest;

    struct Entry {
        double amount;
        Components::Currency::Type currency;
    };

    explicit ModifyCurrencyRequest(std::vector<Entry> amounts) : amounts(std::move(amounts)) {}
    static std::unique_ptr<Util::Services::MessageWrapper> create(const Util::Services::Service& sender,
                                                                  std::int64_t target, std::vector<Entry> amounts);

    std::vector<Entry> amounts;
};

// Kind 35: one level up, if the building has one and the store can pay.
struct UpgradeBuildingRequest : EntityRequest {
    static constexpr int kind = Util::Services::MessageKind::UpgradeBuildingRequest;

    explicit UpgradeBuildingRequest(Entity entity) : EntityRequest(entity) {}
    static std::unique_ptr<Util::Services::MessageWrapper> create(const Util::Services::Service& sender,
                                                                  std::int64_t target, Entity entity);
};

} // namespace Simulation::Objects
