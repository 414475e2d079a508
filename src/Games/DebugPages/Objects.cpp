#include "Games/DebugPages/Objects.h"

#include "Graphics/GUI/ImGui/Helpers.h"
#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Manager.h"
#include "Simulation/Objects/Messages.h"
#include "Simulation/Objects/ObjectCache.h"
#include "Simulation/Objects/Registry.h"
#include "Simulation/Objects/Serialise.h"
#include "Simulation/Objects/Type.h"
#include "Util/Config.h"
#include "Util/Exception.h"
#include "Util/Services/Manager.h"

#include <imgui.h>

#include <string>
#include <vector>

namespace Graphics::GUI::Interfaces::Debug {

namespace {

constexpr float everything = 999999.0f;

const std::vector<std::string>& typeTexts() {
    static const std::vector<std::string> texts(Simulation::Objects::typeNames.begin(),
                                                Simulation::Objects::typeNames.end());
    return texts;
}

} // namespace

Objects::Objects(Debug::Interface& debugInterface, Simulation::Objects::Manager& objectsManager)
    : SubInterface("objects", debugInterface), Service(serviceName), objectsManager(objectsManager) {}

std::filesystem::path Objects::objectsFile() {
    return Util::Config::userDataPath() / Simulation::Objects::objectsFileName;
}

int& Objects::selectedType() {
    static int type = 0;
    return type;
}

bool& Objects::stepping() {
    static bool value = true;
    return value;
}

void Objects::update(const Simulation::Data::TimeElapsed&) { process(everything); }

void Objects::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    process(everything);
    drawCounts();
    drawFile();
    ImGui::Separator();
    bool enabled = objectsManager.enabled.load();
    if (ImGui::Checkbox("Objects Manager Enabled", &enabled))
        objectsManager.enabled = enabled;
    drawTypes();
    drawStepping();
}

void Objects::drawCounts() {
    ImGui::Text("Step average time: %.2fms", objectsManager.averageStepTime());
    ImGui::Text("Entity count: %d", int(objectsManager.entityCount.load()));
    ImGui::Text("Updating count: %d", int(objectsManager.updatingCount.load()));
    const auto& cache = objectsManager.registry.objectCache;
    ImGui::Text("Object cache buckets: %d", cache ? int(cache->count()) : 0);
    if (ImGui::Button("Output entity debug"))
        objectsManager.registry.outputEntityDebug();
}

void Objects::drawFile() {
    // A failed write or read is shown on the page; the running objects are
    // never touched by either.
    try {
        if (ImGui::Button("Serialise")) {
            std::filesystem::create_directories(objectsFile().parent_path());
            Simulation::Objects::saveObjects(objectsManager.registry.entities, objectsFile().parent_path());
            fileFailure.clear();
        }
        if (ImGui::Button("Deserialise")) {
            const auto read = Simulation::Objects::loadObjects(objectsFile());
            objectsRead = static_cast<long long>(read->size());
            fileFailure.clear();
        }
    } catch (const ::Exception& error) {
        fileFailure = error.what();
    }
    if (objectsRead >= 0)
        ImGui::Text("Objects read: %lld", objectsRead);
    if (!fileFailure.empty())
        ImGui::TextColored(ImVec4(1.0f, 0.5f, 0.5f, 1.0f), "%s", fileFailure.c_str());
}

void Objects::drawTypes() {
    if (ImGui::Combo("Object Type", &selectedType(), typeTexts()))
        typeChanged.emit(Simulation::Objects::Type(selectedType()));
    ImGui::Separator();
    if (ImGui::Button("Add Object"))
        placeRequested.emit(Simulation::Objects::Type(selectedType()));
}

void Objects::drawStepping() {
    if (ImGui::Checkbox("Stepping", &stepping()))
        requestStep(stepping(), false, false);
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

} // namespace Graphics::GUI::Interfaces::Debug
