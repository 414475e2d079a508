/*
 * Turns typed arguments into addressed messages for the objects service and its subscribers. Each
 * factory names its own class as the template argument of wrapMessage, which takes the kind from
 * that class, builds the payload from the remaining arguments and hands both to a wrapper with the
 * sender and target. The factories keep no state and send nothing; the returned pointer owns the
 * message until the caller passes it on.
 */
#include "Simulation/Objects/Messages.h"

namespace Simulation::Objects {

using Wrapper = std::unique_ptr<Util::Services::MessageWrapper>;
using Util::Services::Service;

Wrapper StepRequest::create(const Service& sender, std::int64_t target, bool stepping, bool stepForwards,
                            bool stepBack) {
    // The arguments must follow the constructor's order: three adjacent bools would compile just
    // as well if swapped.
    return wrapMessage<StepRequest>(sender, target, stepping, stepForwards, stepBack);
}

Wrapper ClearTransientObjectsRequest::create(const Service& sender, std::int64_t target) {
    // No payload arguments, so the message is default-constructed and its kind alone carries the
    // request.
    return wrapMessage<ClearTransientObjectsRequest>(sender, target);
}

Wrapper AddObjectRequest::create(const Service& sender, std::int64_t target, Type type, glm::vec3 position,
                                 std::uint64_t parameter) {
    return wrapMessage<AddObjectRequest>(sender, target, type, position, parameter);
}

Wrapper AddBuildingObjectRequest::create(const Service& sender, std::int64_t target, glm::vec3 position,
                                         std::uint64_t parameter, Components::Building::Type buildingType,
                                         bool preview) {
    // The object type is not passed, because the constructor fixes it to BUILDING. Naming the
    // derived class matters: its kind hides the inherited one, while messageAs<AddObjectRequest>
    // would still accept this payload.
    return wrapMessage<AddBuildingObjectRequest>(sender, target, position, parameter, buildingType, preview);
}

Wrapper AddObjectResponse::create(const Service& sender, std::int64_t target, std::vector<Entity> entities,
                                  std::uint64_t parameter) {
    // Moving the by-value list hands its storage through wrapMessage to the message, so the
    // entities are not copied again here.
    return wrapMessage<AddObjectResponse>(sender, target, std::move(entities), parameter);
}

Wrapper UpdateBuildingRequest::create(const Service& sender, std::int64_t target, Entity entity, glm::vec3 position,
                                      bool preview) {
    return wrapMessage<UpdateBuildingRequest>(sender, target, entity, position, preview);
}

Wrapper ChangeBuildingCurrencyRequest::create(const Service& sender, std::int64_t target, Entity entity,
                                              Components::Currency::Type currency) {
    return wrapMessage<ChangeBuildingCurrencyRequest>(sender, target, entity, currency);
}

Wrapper ChangeBuildingEnabledRequest::create(const Service& sender, std::int64_t target, Entity entity,
                                             bool enabled) {
    return wrapMessage<ChangeBuildingEnabledRequest>(sender, target, entity, enabled);
}

Wrapper RemoveBuildingRequest::create(const Service& sender, std::int64_t target, Entity entity) {
    // The payload is just the entity, as in UpgradeBuildingRequest; the template argument decides
    // which of the two requests is made.
    return wrapMessage<RemoveBuildingRequest>(sender, target, entity);
}

Wrapper AddHeightAnimationRequest::create(const Service& sender, std::int64_t target, Entity entity, float rise,
                                          float gravity) {
    // Rise comes before gravity; both are floats, so a swap would go unnoticed by the compiler.
    return wrapMessage<AddHeightAnimationRequest>(sender, target, entity, rise, gravity);
}

Wrapper SetFastForwardSpeedRequest::create(const Service& sender, std::int64_t target, double speed) {
    return wrapMessage<SetFastForwardSpeedRequest>(sender, target, speed);
}

Wrapper DeductBuildingCostsRequest::create(const Service& sender, std::int64_t target, Entity entity,
                                           bool placedBefore) {
    return wrapMessage<DeductBuildingCostsRequest>(sender, target, entity, placedBefore);
}

Wrapper RemoveObjectResponse::create(const Service& sender, std::int64_t target, Entity entity, Type type,
                                     std::int32_t subType, glm::ivec2 groupPosition, std::int32_t remaining) {
    return wrapMessage<RemoveObjectResponse>(sender, target, entity, type, subType, groupPosition, remaining);
}

Wrapper ModifyCurrencyRequest::create(const Service& sender, std::int64_t target, std::vector<Entry> amounts) {
    // An empty list is passed on as it is and still yields a message, one without entries.
    return wrapMessage<ModifyCurrencyRequest>(sender, target, std::move(amounts));
}

Wrapper UpgradeBuildingRequest::create(const Service& sender, std::int64_t target, Entity entity) {
    return wrapMessage<UpgradeBuildingRequest>(sender, target, entity);
}

} // namespace Simulation::Objects
