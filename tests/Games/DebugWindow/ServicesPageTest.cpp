// The "services" page of the debug window: the registered services by name,
// the chosen one's finished jobs, load and log lines.
#include "PageDriver.h"

#include "Games/DebugPages/Interface.h"
#include "Games/DebugPages/Services.h"
#include "Support/GLTest.h"
#include "Util/ObjectRegistry.h"
#include "Util/Performance/Log.h"
#include "Util/Performance/ThreadRegistration.h"
#include "Util/Services/Manager.h"
#include "Util/Services/Service.h"

#include <algorithm>
#include <memory>

namespace {

using Graphics::GUI::Interfaces::Debug::Services;

// A job with no work of its own: run() returning true reports it as finished, which is what the
// page counts under the job's name.
class Finishes : public Util::Services::Job {
public:
    using Job::Job;
    bool run() override { return true; }
};

// A service that finishes the jobs it is given, the given number of each.
std::unique_ptr<Util::Services::Service> serviceWith(const std::string& name,
                                                     const std::vector<std::pair<std::string, int>>& jobs) {
    auto service = std::make_unique<Util::Services::Service>(name);
    for (const auto& [job, count] : jobs)
        for (int i = 0; i < count; ++i)
            service->addJob(std::make_unique<Finishes>(job));
    // Runs the queue on the calling thread until nothing is ready, so the counts are final when
    // the function returns and no test has to wait.
    while (service->runOneReadyJob()) {
    }
    return service;
}

// The place in the manager's list is looked up by address, since other services may be registered
// as well. A service that is not in the list gives the list's size, one past the last valid index.
int indexOf(const Util::Services::Service& service) {
    const auto services = Util::Services::Manager::instance().getServices();
    return int(std::find(services.begin(), services.end(), &service) - services.begin());
}

class ServicesPageTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        window = std::make_unique<Graphics::GUI::Interfaces::Debug::Interface>(registry, components);
        // The page belongs to the window, so this pointer is valid only as long as the window is.
        page = window->getPage<Services>("services");
        ASSERT_NE(page, nullptr);
    }


    // Services take the log store of the thread that makes them.
    Util::Performance::ThreadRegistration registration{"main"};
    Util::ObjectRegistry registry;
    Games::Components::ComponentList components;
    std::unique_ptr<Graphics::GUI::Interfaces::Debug::Interface> window;
    Services* page = nullptr;
};

TEST_F(ServicesPageTest, TheChosenServiceShowsItsFinishedJobsAndLoad) {
    // The jobs are added with "grow" before "erode", against name order, so the order check below
    // fails if the page lists them as they were added.
    const auto terrain = serviceWith("page_test_terrain", {{"grow", 2}, {"erode", 1}});
    const auto export_ = serviceWith("page_test_export", {{"write", 3}});

    struct Case {
        const Util::Services::Service* service;
        std::vector<std::string> lines;
        std::vector<std::string> absent;
    };
    // The absent lines name a job of the other service, so a page that mixes the services or keeps
    // showing the first choice is caught.
    const Case cases[] = {
        {terrain.get(), {"erode run count: 1", "grow run count: 2", "0% utilisation"}, {"write run count"}},
        {export_.get(), {"write run count: 3", "0% utilisation"}, {"grow run count"}},
    };
    PageDriver pageDriver(*page);
    for (const Case& c : cases) {
        // The index says which entry to take and the name is the text it is shown under.
        pageDriver.choose({"Service"}, indexOf(*c.service), c.service->getName());
        const std::string shown = pageDriver.frame();
        EXPECT_NE(shown.find(c.service->getName()), std::string::npos) << shown;
        for (const std::string& line : c.lines)
            EXPECT_NE(shown.find(line), std::string::npos) << c.service->getName() << ": " << line << "\n" << shown;
        for (const std::string& line : c.absent)
            EXPECT_EQ(shown.find(line), std::string::npos) << c.service->getName() << ": " << line;
        // Job names in name order.
        if (c.service == terrain.get()) {
            EXPECT_LT(shown.find("erode run count"), shown.find("grow run count"));
        }
    }
}

TEST_F(ServicesPageTest, AChoicePastTheEndOfAShrunkListShowsOnlyTheList) {
    // Made before the service that goes away, so the list still has an entry when it shrinks and
    // the chosen index is what falls outside it.
    auto first = serviceWith("page_test_first", {{"step", 1}});
    auto last = serviceWith("page_test_last", {{"step", 4}});
    PageDriver pageDriver(*page);
    pageDriver.choose({"Service"}, indexOf(*last), last->getName());
    // Confirms that the index really named the last service; otherwise the missing lines below
    // would prove nothing.
    ASSERT_NE(pageDriver.frame().find("step run count: 4"), std::string::npos);

    // Destroying the service takes it off the manager's list while the page keeps its chosen
    // index, so the next frame must check that index before using it.
    last.reset();
    const std::string shown = pageDriver.frame();
    EXPECT_NE(shown.find("Service"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("utilisation"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("run count"), std::string::npos) << shown;

    // The same index names a service again once there is one there.
    auto again = serviceWith("page_test_again", {{"step", 7}});
    // The count of 7, where the destroyed service had 4, shows that the page reads the list anew
    // in each frame and does not repeat old contents.
    EXPECT_NE(pageDriver.frame().find("step run count: 7"), std::string::npos);
}

// Draws the log region alone, from given records.
class LogRegion : public Graphics::GUI::Interface {
public:
    // The log drawing takes its records as an argument, so it can be tested with fixed ones and
    // without a service.
    void draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) override { Services::drawLogs(records); }
    std::vector<Util::Performance::LogRecord> records;
};

TEST_F(ServicesPageTest, LogLinesAreShownAsWrittenOldestFirst) {
    LogRegion region;
    // The message holds format specifiers on purpose. Text passed on as a format string would have
    // "%s" and "%d" replaced from arguments that do not exist, so it has to be shown as plain
    // data.
    region.records = {{1, "loaded 100% of %s %d", "page_test_service", 1},
                      {1, "second line", "page_test_service", 2}};
    PageDriver regionDriver(region);
    const std::string shown = regionDriver.frame();
    const auto first = shown.find("loaded 100% of %s %d");
    // Checked before the comparison below, because npos is the largest value and would make a
    // missing line look like a wrong order.
    ASSERT_NE(first, std::string::npos) << shown;
    EXPECT_LT(first, shown.find("second line"));
}

} // namespace
