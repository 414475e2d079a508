/*
 * Runs the objects page as an ImGui tab that is also a message service. Drawing sends group and
 * step requests to the objects service; an answer with groups rebuilds the group map, from which
 * the combos take their entries. The dump, the save and the inspector each take a holdStill guard
 * first, because the registry belongs to the objects service and changes on its thread. The chosen
 * entity's id is stored apart from the map, so a selection survives the map's replacement by a
 * newer answer.
 */
#include "Games/DebugPages/Objects.h"

#include "Display/Objects/Manager.h"
#include "Display/Objects/ObjectInstanceInfo.h"
#include "Graphics/GUI/ImGui/Helpers.h"
#include "Games/DebugPages/ObjectInspector.h"
#include "Graphics/Models/InstanceDynamicBatch.h"
#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/ChunkSubscribe.h"
#include "Simulation/Objects/Manager.h"
#include "Simulation/Objects/Messages.h"
#include "Simulation/Objects/ObjectCache.h"
#include "Simulation/Objects/ObjectComponentsResponse.h"
#include "Simulation/Objects/Registry.h"
#include "Simulation/Objects/Serialise.h"
#include "Simulation/Objects/Type.h"
#include "Util/Config.h"
#include "Util/Exception.h"
#include "Util/Performance/ProgramClock.h"
#include "Util/Services/Manager.h"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Graphics::GUI::Interfaces::Debug {

namespace {

constexpr float everything = 999999.0f;
// One group request goes out every this many frames plus one.
constexpr int requestFrames = 10;

// Built on the first call and then reused on each frame. The position picked in the combo is cast
// to Type, so the texts must keep the order of typeNames.
const std::vector<std::string>& typeTexts() {
    static const std::vector<std::string> texts(Simulation::Objects::typeNames.begin(),
                                                Simulation::Objects::typeNames.end());
    return texts;
}

std::string typeText(std::int32_t type) { return std::string(Simulation::Objects::typeName(type)); }

// Microseconds to seconds: 2500000 gives 2.5.
double secondsSinceStart() { return double(Util::Performance::elapsedMicroseconds()) / 1e6; }

} // namespace

Objects::Objects(Debug::Interface& debugInterface, Simulation::Objects::Manager& objectsManager,
                 DisplayObjects displayObjects)
    : SubInterface("objects", debugInterface), Service(serviceName), objectsManager(objectsManager),
      findDisplayObjects(std::move(displayObjects)) {}

Objects::~Objects() = default;

std::filesystem::path Objects::objectsFile() {
    return Util::Config::userDataPath() / Simulation::Objects::objectsFileName;
}

// ImGui writes through the returned reference, so a choice is stored without a setter and lasts
// until the program ends.
int& Objects::selectedType() {
    static int type = 0;
    return type;
}

bool& Objects::stepping() {
    static bool value = true;
    return value;
}

float& Objects::roadPathMultiplier() {
    static float value = 0.5f;
    return value;
}

::Display::Objects::Manager* Objects::displayObjects() const {
    // The finder may be empty, its default in the constructor, and calling an empty std::function
    // throws.
    return findDisplayObjects ? findDisplayObjects() : nullptr;
}

void Objects::update(const Simulation::Data::TimeElapsed&) { process(everything); }

void Objects::handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) {
    if (message->kind != Simulation::Objects::ObjectComponentsResponse::kind)
        return;
    const auto* response = Simulation::Objects::messageAs<Simulation::Objects::ObjectComponentsResponse>(*message);
    if (!response)
        return;
    // An answer replaces the whole map, so a group it does not name disappears from the combos.
    // groupUpdateTimes is not cleared and keeps the time of the last answer that named each group.
    groups.clear();
    const double now = secondsSinceStart();
    for (const auto& group : response->groups) {
        // A group at (3, -2) of type 5 gets the key {3, -2, 5, 0}. selectInstance builds its key
        // in the same layout, and the drawing code reads the type back from key[2].
        const GroupKey key{group.position.x, group.position.y, group.type, 0};
        std::vector<std::uint64_t> members;
        members.reserve(group.entities.size());
        for (const auto& member : group.entities)
            members.push_back(member.entity);
        groupUpdateTimes[key] = now;
        groups[key] = std::move(members);
    }
}

void Objects::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    // Messages are handled before anything is drawn, so the combos below already show the newest
    // groups.
    process(everything);
    drawCounts();
    ImGui::DragFloat("Road Path Multiplier", &roadPathMultiplier(), 0.01f, 0.0f, 1.0f, "%.2f");
    drawFile();
    ImGui::Separator();
    // ImGui needs a plain bool to write to, so the shared flag is loaded into a copy and stored
    // back only after a click.
    bool enabled = objectsManager.enabled.load();
    if (ImGui::Checkbox("Objects Manager Enabled", &enabled))
        objectsManager.enabled = enabled;
    drawTypes();
    drawDisplayed();
    drawChunkGroups();
    ImGui::Separator();
    // The button only announces the selected type; making the object is left to whoever listens to
    // placeRequested.
    if (ImGui::Button("Add Object"))
        placeRequested.emit(Simulation::Objects::Type(selectedType()));
    requestGroups();
    drawStepping();
    drawSelection();
}

void Objects::drawCounts() {
    ImGui::Text("Step average time: %.2fms", objectsManager.averageStepTime());
    ImGui::Text("Entity count: %d", int(objectsManager.entityCount.load()));
    ImGui::Text("Updating count: %d", int(objectsManager.updatingCount.load()));
    const auto& cache = objectsManager.registry.objectCache;
    ImGui::Text("Object cache buckets: %d", cache ? int(cache->count()) : 0);
    if (ImGui::Button("Output entity debug")) {
        // The guard lasts to the end of this block, so the service is held only for the dump and
        // not while the page is drawn.
        const auto still = objectsManager.holdStill();
        objectsManager.registry.outputEntityDebug();
    }
}

void Objects::drawFile() {
    // A failed write or read is shown on the page; the running objects are
    // never touched by either.
    try {
        if (ImGui::Button("Serialise")) {
            // Done before the service is held, to keep the standstill down to the write itself. A
            // folder that already exists is no error.
            std::filesystem::create_directories(objectsFile().parent_path());
            // The objects service changes its registry on its own thread;
            // it stands still until the whole registry is written.
            const auto still = objectsManager.holdStill();
            Simulation::Objects::saveObjects(objectsManager.registry.entities, objectsFile().parent_path());
            fileFailure.clear();
        }
        if (ImGui::Button("Deserialise")) {
            const auto read = Simulation::Objects::loadObjects(objectsFile());
            // Set only once loadObjects has returned, so a read that throws leaves the earlier
            // count as it was.
            objectsRead = static_cast<long long>(read->size());
            fileFailure.clear();
        }
    } catch (const ::Exception& error) {
        fileFailure = error.what();
    }
    // 0 is a valid result and is shown; only the initial -1 hides the line.
    if (objectsRead >= 0)
        ImGui::Text("Objects read: %lld", objectsRead);
    if (!fileFailure.empty())
        ImGui::TextColored(ImVec4(1.0f, 0.5f, 0.5f, 1.0f), "%s", fileFailure.c_str());
}

void Objects::drawTypes() {
    if (ImGui::Combo("Object Type", &selectedType(), typeTexts()))
        typeChanged.emit(Simulation::Objects::Type(selectedType()));
}

// The display's side of the selected type: whether it is drawn, and its
// batches. A type draws in sub-types; "Visible" stands for all of them.
void Objects::drawDisplayed() {
    auto* objects = displayObjects();
    if (!objects)
        return;
    std::vector<::Display::Objects::ObjectType> subTypes;
    for (const auto& [type, details] : objects->getTypeDetails())
        if (type.type == selectedType())
            subTypes.push_back(type);
    // A type the display has no details for yet is treated as sub-type 0, which also makes sure
    // that front() below has an element.
    if (subTypes.empty())
        subTypes.push_back({selectedType(), 0});
    // The box shows the first sub-type's state, and a click gives all of them the same new one.
    // With visible, hidden, visible it starts ticked, and unticking it hides all three.
    bool visible = objects->isTypeVisible(subTypes.front());
    if (ImGui::Checkbox("Visible", &visible))
        for (const auto& type : subTypes)
            objects->setTypeVisible(type, visible);
    for (const auto& type : subTypes)
        for (auto* batch : objects->batchesOfType(type)) {
            if (!batch)
                continue;
            ImGui::Text("%s : %d batches, %d/%d instances", batch->getModelName().c_str(), int(batch->batchCount()),
                        int(batch->instanceCount()), int(batch->capacity()));
        }
    ImGui::Separator();
}

void Objects::drawChunkGroups() {
    auto* objects = displayObjects();
    if (!objects)
        return;
    for (const auto& [type, chunkMap] : objects->getChunks()) {
        const std::string label = typeText(type.type) + " subType: " + std::to_string(type.subType) +
                                  " chunks: " + std::to_string(chunkMap.size());
        if (!ImGui::TreeNode(label.c_str()))
            continue;
        std::vector<glm::ivec2> origins;
        for (const auto& [origin, chunk] : chunkMap)
            origins.push_back(origin);
        // Sorting a copy makes the listing independent of the order in which the chunk map yields
        // its entries.
        std::sort(origins.begin(), origins.end(), ::Display::Objects::IvecLess());
        for (const glm::ivec2& origin : origins)
            ImGui::Text("%d : %d", origin.x, origin.y);
        ImGui::BeginChild("last_group_updates", ImVec2(0, 300), true);
        // The keys carry no sub-type, so the nodes of all sub-types of one type list the same
        // groups.
        for (const auto& [key, time] : groupUpdateTimes)
            if (key[2] == type.type)
                ImGui::Text("%d : %d updated: %.2f", key[0], key[1], time);
        // Called after the last line, this brings the end of the list into view.
        ImGui::SetScrollHereY(0.5f);
        // ImGui wants EndChild after each BeginChild, whatever that returned, unlike TreePop,
        // which belongs only to an open node.
        ImGui::EndChild();
        ImGui::TreePop();
    }
}

// While the tab shows, the objects service is asked for every group every
// eleventh frame; its answers keep the combos current.
void Objects::requestGroups() {
    // requestPending marks the wait between two requests, not a missing answer: the count alone
    // clears it. After a send the countdown is 10; the next ten frames take it to 0, the tenth
    // clears the flag and returns, and the eleventh sends again.
    if (requestPending) {
        if (--requestCountdown < 1) {
            requestPending = false;
            requestCountdown = requestFrames;
        }
        return;
    }
    Util::Services::Manager::instance().send(Simulation::Objects::ChunkSubscribe::create(
        *this, objectsManager.getId(), {}, {}, objectsManager.getObjectChunkSize(), true));
    requestPending = true;
    requestCountdown = requestFrames;
}

void Objects::drawStepping() {
    // The checkbox has already written the new value through the reference when the request is
    // built, so stepping() is what the user just chose.
    if (ImGui::Checkbox("Stepping", &stepping()))
        requestStep(stepping(), false, false);
    // A single step sends the current running state along unchanged, so it does not switch
    // stepping on or off.
    if (ImGui::Button("Step Forwards"))
        requestStep(stepping(), true, false);
    if (ImGui::Button("Step Back"))
        requestStep(stepping(), false, true);
    ImGui::Separator();
}

void Objects::requestStep(bool running, bool forwards, bool back) {
    Util::Services::Manager::instance().send(
        Simulation::Objects::StepRequest::create(*this, objectsManager.getId(), running, forwards, back));
}

// Expects groupKeys to match groups, which is why both callers rebuild it first. The object
// position is kept across groups where it fits: with objectIndex 2 a group of five selects its
// third member, while a group of two resets the index to -1 and selects nothing.
void Objects::selectGroup(int index) {
    groupIndex = index;
    objectLabels.clear();
    // Cleared before the range test, so an index outside the list leaves no selection behind.
    selected = false;
    if (index < 0 || std::size_t(index) >= groupKeys.size())
        return;
    const GroupKey& key = groupKeys[std::size_t(index)];
    const auto& members = groups[key];
    for (const std::uint64_t entity : members)
        objectLabels.push_back(std::to_string(entity));
    if (objectIndex >= 0 && std::size_t(objectIndex) < members.size()) {
        selectedGroup = key;
        selectedEntity = members[std::size_t(objectIndex)];
        selected = true;
    } else {
        objectIndex = -1;
    }
}

void Objects::drawSelection() {
    // Keys and labels are filled in the same loop, so one combo index finds both the text and the
    // group it stands for.
    groupKeys.clear();
    groupLabels.clear();
    for (const auto& [key, members] : groups) {
        groupKeys.push_back(key);
        groupLabels.push_back(typeText(key[2]) + " " + std::to_string(key[0]) + ":" + std::to_string(key[1]));
    }
    if (ImGui::Combo("Group", &groupIndex, groupLabels))
        selectGroup(groupIndex);
    // A newer answer may hold fewer groups than the one groupIndex was chosen from, so the index
    // is tested before use.
    if (groupIndex >= 0 && std::size_t(groupIndex) < groupKeys.size()) {
        if (ImGui::Combo("Object", &objectIndex, objectLabels)) {
            const auto& members = groups[groupKeys[std::size_t(groupIndex)]];
            // The index is tested against the group's present members, since the group may have
            // shrunk after its labels were made.
            if (objectIndex >= 0 && std::size_t(objectIndex) < members.size()) {
                selectedGroup = groupKeys[std::size_t(groupIndex)];
                selectedEntity = members[std::size_t(objectIndex)];
                selected = true;
            }
        }
    }
    if (!selected)
        return;
    // The inspector reads and edits components the objects service owns; it
    // stands still meanwhile.
    const auto still = objectsManager.holdStill();
    inspectObject(objectsManager.registry.entities, selectedEntity, displayObjects());
}

void Objects::selectInstance(Graphics::Models::InstanceInfo* instance) {
    // A null pointer or another kind of instance gives null here and leaves the current selection
    // alone.
    const auto* object = dynamic_cast<::Display::Objects::ObjectInstanceInfo*>(instance);
    if (!object)
        return;
    const GroupKey key{object->chunk.x, object->chunk.y, object->objectType, 0};
    // find is used rather than the index operator, which would add an empty group for an object
    // whose group no answer has named.
    const auto found = groups.find(key);
    if (found == groups.end())
        return;
    groupKeys.clear();
    for (const auto& [each, members] : groups)
        groupKeys.push_back(each);
    const auto at = std::find(groupKeys.begin(), groupKeys.end(), key);
    const auto& members = found->second;
    // An entity missing from the group gives the member count as index, for example 4 among four
    // members; selectGroup finds that out of range and turns it into -1.
    objectIndex = int(std::find(members.begin(), members.end(), object->entity) - members.begin());
    selectGroup(int(at - groupKeys.begin()));
    // These come after selectGroup because it clears the selection or sets it from the index.
    // Setting them last selects the clicked entity even when the group's list does not contain it.
    selectedGroup = key;
    selectedEntity = object->entity;
    selected = true;
}

} // namespace Graphics::GUI::Interfaces::Debug
