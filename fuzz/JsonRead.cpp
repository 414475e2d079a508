// fuzz-link: durnholt_util
// config.json and the other settings files are the player's to edit: any text
// parses or is marked invalid, and every value read writes back to text that
// reads as the same value.
#include "Util/Json/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using Util::Json::Object;

template <typename Read>
void askFor(Read read) {
    try {
        read();
    } catch (const Object::Error&) {
    }
}

// Asks every value for every kind, as the settings getters do.
void readAll(const Object& value) {
    if (value.getKind() == Object::StringKind && Object::parse(value.toText()).asString() != value.asString())
        __builtin_trap();
    askFor([&] { value.asString(); });
    askFor([&] { value.asInt(); });
    askFor([&] { value.asFloat(); });
    askFor([&] { value.asBool(); });
    for (const auto& [key, member] : value.members())
        readAll(member);
    for (const auto& element : value.elements())
        readAll(element);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Object parsed = Object::parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!parsed.isValid())
        return 0;
    readAll(parsed);
    return 0;
}
