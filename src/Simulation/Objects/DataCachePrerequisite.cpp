/*
 * Checks the cache and builds the fetch request from the same key, passing its level as the
 * request's row, so a response stored under those fields is what meets the wait.
 */
#include "Simulation/Objects/DataCachePrerequisite.h"

#include "Simulation/Data/LayerMessages.h"
#include "Simulation/Objects/DataCache.h"

namespace Simulation::Objects {

bool DataCachePrerequisite::isMet() { return cache.has(key.name, key.resolution, key.level, key.offset); }

Util::Services::MessageList DataCachePrerequisite::requests(Util::Services::Service& service) {
    Util::Services::MessageList messages;
    messages.push_back(Data::makeFetchRequest(service, cache.getFetchTarget(),
                                              Data::LayerKey{key.name, key.resolution, key.offset}, key.level, 0));
    return messages;
}

} // namespace Simulation::Objects
