/*
 * Builds the messages that ask for layer rows and measures, and those that answer. Each function
 * makes the payload, moves any key, text, definition or pointer it was given into it, and wraps it
 * with a kind, the sender and the target. The requester value is copied in untouched, so whoever
 * answers has to pass on the one from the request.
 */
#include "Simulation/Data/LayerMessages.h"

#include "Util/Services/MessageKind.h"

namespace Simulation::Data {

namespace Kind = Util::Services::MessageKind;
using Util::Services::MessageWrapper;

WrappedMessage makeFetchRequest(const Util::Services::Service& sender, std::int64_t target, LayerKey key,
                                std::int32_t row, std::int32_t requesterValue) {
    return std::make_unique<MessageWrapper>(
        Kind::FetchRequest, std::make_unique<FetchRequest>(std::move(key), row, requesterValue), sender, target);
}

// The handle comes before the array here but after it in the FetchResponse constructor, so the
// call swaps them. Ownership of both passes to the message.
WrappedMessage makeFetchResponse(const Util::Services::Service& sender, std::int64_t target, LayerKey key,
                                 std::int32_t row, std::unique_ptr<AsyncReader::ReadHandle> readHandle,
                                 std::unique_ptr<Array2DGeneric> array, std::int32_t requesterValue) {
    return std::make_unique<MessageWrapper>(
        Kind::FetchResponse,
        std::make_unique<FetchResponse>(std::move(key), row, std::move(array), std::move(readHandle), requesterValue),
        sender, target);
}

// Uses the same kind as a normal answer, so a receiver must ask failed() before touching the
// pointers, which are both null. That test looks for a non-empty text: an empty error would pass
// for a success.
WrappedMessage makeFetchError(const Util::Services::Service& sender, std::int64_t target, LayerKey key,
                              std::int32_t row, std::int32_t requesterValue, std::string error) {
    return std::make_unique<MessageWrapper>(Kind::FetchResponse,
                                            std::make_unique<FetchResponse>(std::move(key), row, nullptr, nullptr,
                                                                            requesterValue, std::move(error)),
                                            sender, target);
}

WrappedMessage makeAddMeasureRequest(const Util::Services::Service& sender, std::int64_t target,
                                     MeasureDefinition definition, std::int32_t requesterValue) {
    return std::make_unique<MessageWrapper>(
        Kind::AddMeasureRequest, std::make_unique<AddMeasureRequest>(std::move(definition), requesterValue), sender,
        target);
}

// A measure of (0, 0) does not prove failure by itself; the failed value has to be read first.
WrappedMessage makeAddMeasureResponse(const Util::Services::Service& sender, std::int64_t target,
                                      std::int32_t failed, glm::ivec2 measure, std::int32_t requesterValue) {
    return std::make_unique<MessageWrapper>(
        Kind::AddMeasureResponse, std::make_unique<AddMeasureResponse>(failed, measure, requesterValue), sender,
        target);
}

} // namespace Simulation::Data
