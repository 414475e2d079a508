/*
 * Checks that an exception thrown on a service's own thread, in a message handler or in a job,
 * ends the process with exit code 1.
 */
#include "TestServices.h"

#include "Util/Exception.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace ServicesTest;
using Util::Services::Manager;
using Util::Services::MessageWrapper;

class FailingJob : public Util::Services::Job {
public:
    FailingJob() : Job("failing") {}
    bool run() override { throw Exception("job failed"); }
};

// Fails in its handler, or queues a job that fails, on its own thread.
class Failing final : public Util::Services::Service {
public:
    // The thread starts in the constructor body, after inJob is set, and the class is final, so no
    // derived part is still unbuilt when messages arrive.
    explicit Failing(bool inJob) : Service("failing"), inJob(inJob) { startThread(); }
    // Stops the thread while the members it reads still exist.
    ~Failing() override { stopThread(); }

protected:
    void handleMessage(std::unique_ptr<MessageWrapper> message) override {
        if (!inJob)
            throw Exception("handler failed");
        addJob(std::make_unique<FailingJob>());
    }

private:
    bool inJob;
};

class ServiceCrash : public testing::TestWithParam<bool> {};

TEST_P(ServiceCrash, AnExceptionOnAServiceThreadTakesTheCrashPath) {
    // Runs the child as a fresh start of the test program, since forking with threads running is
    // unreliable.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool inJob = GetParam();
    // The sleep gives the service thread time to fail. If it never does, the exit code is 0 and
    // the test fails.
    EXPECT_EXIT(
        {
            Failing service(inJob);
            Manager::instance().send(counted(0, 0, MessageWrapper::noSender, service.getId()));
            std::this_thread::sleep_for(std::chrono::seconds(30));
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), "");
}

INSTANTIATE_TEST_SUITE_P(HandlerAndJob, ServiceCrash, testing::Values(false, true));

} // namespace
