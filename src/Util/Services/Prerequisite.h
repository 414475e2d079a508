#pragma once

#include "Util/Services/MessageWrapper.h"

#include <functional>
#include <memory>
#include <vector>

namespace Util::Services {

class Service;

using MessageList = std::vector<std::unique_ptr<MessageWrapper>>;

// Something a job waits for. While it is unmet when the job is queued, its
// requests are sent once, so that whoever can meet it hears about it.
class Prerequisite {
public:
    virtual ~Prerequisite() = default;
    virtual bool isMet() = 0;
    // The messages that ask for this prerequisite to be met, on behalf of the
    // service that queues the job.
    virtual MessageList requests(Service& service) = 0;
};

// A prerequisite made of two functions, for the cases that need no class.
class FunctionPrerequisite : public Prerequisite {
public:
    using Test = std::function<bool()>;
    using RequestBuilder = std::function<MessageList(Service&)>;

    FunctionPrerequisite(Test test, RequestBuilder requestBuilder)
        : test(std::move(test)), requestBuilder(std::move(requestBuilder)) {}

    bool isMet() override { return test(); }
    MessageList requests(Service& service) override { return requestBuilder(service); }

private:
    Test test;
    RequestBuilder requestBuilder;
};

} // namespace Util::Services
