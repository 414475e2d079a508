/*
 * Creates the object that holds the settlement's shared currency and describes its type to the
 * generator. It carries little beyond its place and its CurrencyRoot: no Building, movement or
 * currency-generating system is attached, unlike the objects of the building and road jobs.
 */
#include "Simulation/Objects/Generators/CurrencyRootJob.h"

#include "Simulation/Objects/Components/CurrencyRoot.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Generators/JobFactory.h"
#include "Simulation/Objects/Generators/SettlementObject.h"
#include "Simulation/Objects/Registry.h"

namespace Simulation::Objects::Generators {

std::unique_ptr<Generator> CurrencyRootJob::createGenerator(Registry& registry, glm::ivec2 groupSize,
                                                            glm::ivec2 worldSize) {
    TypeInfo info = SettlementObject::typeInfo(
        CURRENCY_ROOT, groupSize,
        {ComponentInfo::get<Components::Location>(), ComponentInfo::get<Components::Meta>(),
         ComponentInfo::get<Components::CurrencyRoot>()});
    return SettlementObject::generator(registry, jobFactory<CurrencyRootJob>(), std::move(info), groupSize,
                                       worldSize);
}

Entity CurrencyRootJob::generateAt(const glm::vec3& position) {
    Entities::Handle object = registry.createObject(position, CURRENCY_ROOT);
    // Nothing to draw or bump into: it stays out of the spatial index.
    object.get<Components::Location>().inObjectCache = false;
    // The reference is used at once, before anything else is attached to the object.
    auto& root = object.emplace<Components::CurrencyRoot>();
    // Both opening amounts are 100; other currencies are left as the new component has them.
    root.store[Components::Currency::MANA] = 100.0;
    root.store[Components::Currency::PEOPLE] = 100.0;
    applyTypeTags(registry, object, CURRENCY_ROOT);
    return object;
}

} // namespace Simulation::Objects::Generators
