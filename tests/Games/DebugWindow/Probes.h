#pragma once

// Pages that remember what reached them, and a debug window that takes them
// beside the pages it builds itself.
#include "Controls/DebugWindow.h"
#include "Games/DebugPages/Interface.h"
#include "Games/DebugPages/SubInterface.h"
#include "Simulation/Data/LayerMessages.h"

#include <memory>
#include <string>
#include <vector>

namespace DebugWindowTest {

struct ProbePage : Graphics::GUI::Interfaces::Debug::SubInterface {
    ProbePage(const std::string& key, Graphics::GUI::Interfaces::Debug::Interface& window, bool* destroyed = nullptr)
        : SubInterface(key, window), destroyed(destroyed) {}
    ~ProbePage() override {
        if (destroyed)
            *destroyed = true;
    }

    void update(const Simulation::Data::TimeElapsed&) override { ++updates; }
    void draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) override { ++draws; }
    void setMousePosition(const glm::vec3& point) override {
        SubInterface::setMousePosition(point);
        points.push_back(point);
    }
    void receiveData(const Simulation::Data::FetchResponse& response) override { rows.push_back(response.row); }

    int updates = 0, draws = 0;
    std::vector<glm::vec3> points;
    std::vector<int> rows;
    bool* destroyed;
};

// Stands for the display page: it carries the signals the debug controls look for.
struct ProbeDisplayPage : ProbePage, Controls::DebugWindow::DisplayPage {
    using ProbePage::ProbePage;
};

class WindowWithProbes : public Graphics::GUI::Interfaces::Debug::Interface {
public:
    using Interface::Interface;

    // Null when the key was taken (the page is then already gone).
    template <typename Page = ProbePage>
    Page* add(const std::string& key, bool* destroyed = nullptr) {
        bool gone = false;
        auto page = std::make_unique<Page>(key, *this, destroyed ? destroyed : &gone);
        Page* kept = page.get();
        addPage(std::move(page));
        if (destroyed ? *destroyed : gone)
            return nullptr;
        kept->destroyed = destroyed;
        addChild(kept);
        return kept;
    }
};

inline Simulation::Data::FetchResponse fetched(int row) {
    return Simulation::Data::FetchResponse({"height", 1, {0, 0}}, row, nullptr, nullptr, 0);
}

} // namespace DebugWindowTest
