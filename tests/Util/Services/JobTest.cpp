/*
 * Drives the job queue and the message queue of a service from the test's own thread. Jobs are
 * built from lambdas, and a service with a hand-moved clock records which of them finish, so order
 * and time budgets can be checked exactly and without waiting. A job is prepared when it is added,
 * waits for its prerequisites, and leaves the queue once its run returns true. The last tests
 * cover messages posted during handling and the cleanup of whatever is still queued.
 */
#include "TestServices.h"

#include "Util/Services/Job.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace ServicesTest;
using Util::Services::FunctionPrerequisite;
using Util::Services::Job;
using Util::Services::MessageList;

// A job built from a step function; it finishes when the step says so.
class StepJob : public Job {
public:
    // In the initialiser step means the parameter, not the member of the same name, so it is the
    // argument that gets moved.
    StepJob(std::string name, std::function<bool()> step) : Job(std::move(name)), step(std::move(step)) {}
    bool run() override { return step(); }
    void prepare() override { ++prepareCalls; }

    int prepareCalls = 0;

private:
    std::function<bool()> step;
};

// A service without a thread whose clock only moves when a test moves it, and
// which remembers the order in which jobs were handed back.
class ManualService : public Util::Services::Service {
public:
    ManualService() : Service("manual") {}

    std::int64_t now = 0;
    std::vector<std::string> finished;
    int afterJobsCalls = 0;

    // The clock counts microseconds, so 5 milliseconds move it by 5000.
    void advanceMilliseconds(int milliseconds) { now += milliseconds * 1000; }
    std::size_t queuedJobs() const { return jobs.size(); }

protected:
    std::int64_t clockMicroseconds() const override { return now; }
    // Only the name is kept. The job is destroyed when this returns, so pointers to it must not be
    // used afterwards.
    void jobFinished(std::unique_ptr<Job> job) override { finished.push_back(job->getName()); }
    void afterJobs() override { ++afterJobsCalls; }
};

TEST(ServiceJobs, JobWaitsForItsPrerequisiteWhichAsksOnce) {
    ManualService service;
    Recorder helper("helper");
    bool met = false;
    int ran = 0;
    // Counts the run and finishes at once, since the count is above zero from the first run on.
    auto job = std::make_unique<StepJob>("load", [&] { return ++ran > 0; });
    // Taken before ownership moves to the service. It is valid only while the job is queued, so it
    // is read before the prerequisite is met.
    auto* jobView = job.get();
    job->addPrerequisite(std::make_unique<FunctionPrerequisite>(
        [&] { return met; },
        [&](Util::Services::Service& asking) {
            MessageList requests;
            requests.push_back(counted(0, 0, asking.getId(), helper.getId()));
            return requests;
        }));

    service.addJob(std::move(job));
    EXPECT_EQ(jobView->prepareCalls, 1);
    // Several passes, so that a service that repeated its requests on every pass would be caught
    // by the count at the end.
    for (int pass = 0; pass < 3; ++pass)
        service.runJobs(100.0f);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(service.queuedJobs(), 1u);

    met = true;
    service.runJobs(100.0f);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(service.finished, std::vector<std::string>{"load"});

    helper.handleMessages();
    const auto requests = helper.received();
    ASSERT_EQ(requests.size(), 1u) << "requests are sent once, when the job is queued";
    EXPECT_EQ(requests[0].sender, service.getId());
}

TEST(ServiceJobs, MetPrerequisitesSendNoRequests) {
    ManualService service;
    int builds = 0;
    auto job = std::make_unique<StepJob>("ready", [] { return true; });
    job->addPrerequisite(std::make_unique<FunctionPrerequisite>([] { return true; }, [&](auto&) {
        ++builds;
        return MessageList{};
    }));
    service.addJob(std::move(job));
    // A budget of zero is enough here, as one ready job may run even then.
    service.runJobs(0.0f);
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(service.finished, std::vector<std::string>{"ready"});
}

TEST(ServiceJobs, ReadyJobsFinishInListOrderAndAnUnfinishedOneBlocksNothing) {
    ManualService service;
    int slowRuns = 0;
    service.addJob(std::make_unique<StepJob>("slow", [&] { ++slowRuns; return false; }));
    service.addJob(std::make_unique<StepJob>("a", [] { return true; }));
    service.addJob(std::make_unique<StepJob>("b", [] { return true; }));
    // The flag puts this job ahead of those already queued.
    service.addJob(std::make_unique<StepJob>("first", [] { return true; }), true);

    // The walk starts again after each finished job. The first ends at "first" before it reaches
    // "slow"; the next two run "slow" and then finish "a" and "b"; the fourth runs "slow" and
    // finds nothing more. That makes three runs of "slow".
    service.runJobs(1000.0f);
    EXPECT_EQ(service.finished, (std::vector<std::string>{"first", "a", "b"}));
    // One walk per finished job, plus the last walk that found nothing.
    EXPECT_EQ(slowRuns, 3);
    EXPECT_EQ(service.queuedJobs(), 1u);
    // The hook runs once for the call, not once for each finished job.
    EXPECT_EQ(service.afterJobsCalls, 1);

    service.addJob(std::make_unique<StepJob>("a", [] { return true; }));
    service.runJobs(1000.0f);
    // Counts add up across calls and across jobs that share a name, and are listed by name.
    EXPECT_EQ(service.getFinishedJobCounts(),
              (std::vector<std::pair<std::string, int>>{{"a", 2}, {"b", 1}, {"first", 1}}));
}

struct BudgetCase {
    float budgetMilliseconds;
    int jobMilliseconds;
    int expectedFinished;
};

class ServiceBudget : public testing::TestWithParam<BudgetCase> {};

TEST_P(ServiceBudget, StopsRunningJobsOnceTheBudgetIsSpent) {
    const BudgetCase c = GetParam();
    ManualService service;
    for (int i = 0; i < 10; ++i)
        service.addJob(std::make_unique<StepJob>("step", [&] {
            // The job moves the clock itself, which makes its cost exact.
            service.advanceMilliseconds(c.jobMilliseconds);
            return true;
        }));
    service.process(c.budgetMilliseconds);
    EXPECT_EQ(static_cast<int>(service.finished.size()), c.expectedFinished);
    EXPECT_EQ(service.queuedJobs(), 10u - c.expectedFinished);
}

// Work stops once the time spent is above the budget, not when it equals it. With jobs of 5 and a
// budget of 15, three jobs spend exactly 15 and a fourth still runs; with 14 the third job goes
// past it and is the last.
INSTANTIATE_TEST_SUITE_P(Cases, ServiceBudget,
                         testing::Values(
                             // The job that crosses the budget still completes.
                             BudgetCase{16.0f, 5, 4}, BudgetCase{15.0f, 5, 4}, BudgetCase{14.0f, 5, 3},
                             // A spent budget still lets one job through.
                             BudgetCase{0.0f, 5, 1}, BudgetCase{8.0f, 20, 1},
                             // Free jobs all run within any budget.
                             BudgetCase{8.0f, 0, 10}));

// Answers every message by posting one more to itself, up to a limit.
class SelfPoster : public Util::Services::Service {
public:
    SelfPoster() : Service("self") {}
    int handled = 0;

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override {
        // The first message and four posted ones make five; the fifth posts nothing, which ends
        // the chain.
        if (++handled < 5)
            Util::Services::Manager::instance().send(counted(0, handled, getId(), getId()));
    }
};

TEST(ServiceMessages, MessagesPostedWhileHandlingAreHandledInTheSameCall) {
    SelfPoster service;
    Util::Services::Manager::instance().send(counted(0, 0, -1, service.getId()));
    // The zero budget limits jobs, not messages, so the whole chain is handled in this one call.
    service.process(0.0f);
    EXPECT_EQ(service.handled, 5);
    EXPECT_EQ(CountedMessage::alive, 0);
}

TEST(ServiceMessages, QueuedMessagesAndJobsDieWithTheService) {
    {
        ManualService service;
        // Nothing handles this message before the scope ends, so destroying the service has to
        // free it.
        service.post(counted(0, 0, -1, service.getId()));
        service.addJob(std::make_unique<StepJob>("never", [] { return false; }));
    }
    EXPECT_EQ(CountedMessage::alive, 0);
}

} // namespace
