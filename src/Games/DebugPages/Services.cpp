/*
 * Shows one service picked from a combo box. The list of services is fetched anew on each draw,
 * and the page remembers only the chosen position in it.
 */
#include "Games/DebugPages/Services.h"

#include "Graphics/GUI/ImGui/Helpers.h"
#include "Util/Performance/Log.h"
#include "Util/Services/Manager.h"
#include "Util/Services/Service.h"

#include <imgui.h>

#include <string>

namespace Graphics::GUI::Interfaces::Debug {

Services::Services(Debug::Interface& debugInterface) : SubInterface("services", debugInterface) {}

void Services::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    const std::vector<Util::Services::Service*> services = Util::Services::Manager::instance().getServices();
    std::vector<std::string> names;
    names.reserve(services.size());
    for (const auto* service : services)
        names.push_back(service->getName());
    ImGui::Combo("Service", &selectedIndex, names);
    // The list may have become shorter since the choice was made: with 3 services, an index of 3
    // draws nothing below the combo.
    if (selectedIndex >= 0 && selectedIndex < int32_t(services.size()))
        drawService(*services[std::size_t(selectedIndex)]);
}

void Services::drawService(const Util::Services::Service& service) {
    for (const auto& [job, count] : service.getFinishedJobCounts())
        ImGui::Text("%s run count: %i", job.c_str(), count);
    // The load is a fraction, so 0.5 is shown as 50%.
    ImGui::Text("%.f%% utilisation", double(service.getAverageLoad()) * 100.0);
    ImGui::Separator();
    drawLogs(service.getTimings());
}

void Services::drawLogs(const std::vector<Util::Performance::LogRecord>& records) {
    if (ImGui::BeginChild("logs_child_window", ImVec2(0, 300), true)) {
        // Messages are shown as they are: a percent sign in one is no format.
        for (const auto& record : records)
            ImGui::TextUnformatted(record.message.c_str());
        // Called after the last message, so the view moves to the end of the text.
        ImGui::SetScrollHereY(0.5f);
    }
    // ImGui requires EndChild whatever BeginChild returned.
    ImGui::EndChild();
}

} // namespace Graphics::GUI::Interfaces::Debug
