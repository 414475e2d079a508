/*
 * Keeps the connections of listeners and the slots of signals consistent across threads. An
 * emission walks a snapshot and brackets each call with enter and leave, so the table's mutex is
 * not held while a slot runs. Disconnecting unlinks the slot, then waits until leave has taken the
 * other threads off it.
 */
#include "Util/Signal.h"

#include <algorithm>

namespace Util {

void Listener::addConnection(Connection connection) {
    std::lock_guard guard(mutex);
    connections.push_back(std::make_unique<Connection>(std::move(connection)));
}

void Listener::disconnectAll() {
    std::vector<std::unique_ptr<Connection>> ending;
    {
        std::lock_guard guard(mutex);
        ending.swap(connections);
    }
    // Outside the lock: ending a connection may wait for a slot that is
    // itself connecting something to this listener.
    for (auto& connection : ending)
        connection.reset();
}

int SlotTableState::add(std::shared_ptr<SlotEntry> entry) {
    std::lock_guard guard(mutex);
    const int id = next++;
    slots.emplace(id, std::move(entry));
    return id;
}

void SlotTableState::remove(int connectionId) {
    std::unique_lock guard(mutex);
    auto found = slots.find(connectionId);
    if (found == slots.end())
        return;
    std::shared_ptr<SlotEntry> entry = std::move(found->second);
    slots.erase(found);
    // Changed under the mutex that enter takes: a call is either already in callers and waited
    // for, or refused.
    entry->connected = false;
    const auto self = std::this_thread::get_id();
    // Waiting releases the mutex, which leave needs. With callers {self, B} it lasts until B
    // leaves; with none it ends at once.
    callEnded.wait(guard, [&] {
        return std::all_of(entry->callers.begin(), entry->callers.end(), [&](auto id) { return id == self; });
    });
}

// Unlike remove, waits for no running call; a walk still holding a snapshot has its remaining
// slots refused by enter.
void SlotTableState::clear() {
    std::lock_guard guard(mutex);
    for (auto& [id, entry] : slots)
        entry->connected = false;
    slots.clear();
}

std::vector<std::shared_ptr<SlotEntry>> SlotTableState::snapshot() const {
    std::lock_guard guard(mutex);
    std::vector<std::shared_ptr<SlotEntry>> copy;
    copy.reserve(slots.size());
    for (const auto& [id, entry] : slots)
        copy.push_back(entry);
    return copy;
}

std::vector<int> SlotTableState::ids() const {
    std::lock_guard guard(mutex);
    std::vector<int> list;
    list.reserve(slots.size());
    for (const auto& [id, entry] : slots)
        list.push_back(id);
    return list;
}

int SlotTableState::nextId() const {
    std::lock_guard guard(mutex);
    return next;
}

bool SlotTableState::enter(SlotEntry& entry) {
    std::lock_guard guard(mutex);
    if (!entry.connected)
        return false;
    entry.callers.push_back(std::this_thread::get_id());
    return true;
}

void SlotTableState::leave(SlotEntry& entry) {
    {
        std::lock_guard guard(mutex);
        // Takes off one entry only: a nested emission lists its thread twice, and the outer call
        // is still running.
        entry.callers.erase(std::find(entry.callers.begin(), entry.callers.end(), std::this_thread::get_id()));
    }
    callEnded.notify_all();
}

} // namespace Util
