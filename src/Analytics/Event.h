#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Analytics {

// A parameter's value: a number, a string, or a text constant.
using Value = std::variant<double, std::string, const char*>;

// One usage event as the collection endpoint takes it: a name and its
// parameters in the order they were added. Events travel between threads by
// move.
struct Event {
    std::string name;
    std::vector<std::pair<std::string, Value>> parameters;

    Event() = default;
    explicit Event(std::string name, std::vector<std::pair<std::string, Value>> parameters = {})
        : name(std::move(name)), parameters(std::move(parameters)) {}
};

} // namespace Analytics
