#pragma once

#include "Util/Services/Prerequisite.h"

#include <memory>
#include <string>
#include <vector>

namespace Util::Services {

// A resumable unit of work queued on a service. run is called once per walk
// of the service's jobs until it says it has finished, so long work is split
// into steps.
class Job {
public:
    using Prerequisites = std::vector<std::unique_ptr<Prerequisite>>;

    explicit Job(std::string name) : name(std::move(name)) {}
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Runs once, before the job is first checked for readiness; jobs add the
    // prerequisites they could not know at construction here.
    virtual void prepare() {}
    virtual ~Job() = default;
    virtual bool prerequisitesMet();
    // True when the job has finished; false to be called again later.
    virtual bool run() = 0;
    virtual std::string getName() const { return name; }

    Prerequisites& prepareOnce();
    void addPrerequisite(std::unique_ptr<Prerequisite> prerequisite);

protected:
    std::string name;

private:
    bool prepared = false;
    Prerequisites prerequisites;
};

} // namespace Util::Services
