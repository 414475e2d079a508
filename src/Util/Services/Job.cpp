/*
 * Readies a job's prerequisites on first use and tests whether all are met; a job without any is
 * ready.
 */
#include "Util/Services/Job.h"

#include <algorithm>

namespace Util::Services {

Job::Prerequisites& Job::prepareOnce() {
    if (!prepared) {
        // Set first, so a prepare that calls prerequisitesMet does not recurse.
        prepared = true;
        prepare();
    }
    return prerequisites;
}

bool Job::prerequisitesMet() {
    auto& list = prepareOnce();
    return std::all_of(list.begin(), list.end(), [](const auto& prerequisite) { return prerequisite->isMet(); });
}

void Job::addPrerequisite(std::unique_ptr<Prerequisite> prerequisite) {
    prerequisites.push_back(std::move(prerequisite));
}

} // namespace Util::Services
