/*
 * Builds the JSON text by plain concatenation. Names and string values pass through the escaping
 * quoter and numbers through a locale-free formatter, while literal pieces open and close the
 * nesting, so their order must stay matched.
 */
#include "Analytics/RequestBody.h"

#include "Util/Json/Object.h"

#include <cmath>
#include <locale>
#include <sstream>


namespace Analytics {

namespace {

std::string quoted(const std::string& text) {
    std::string out(1, '"');
    out += Util::Json::Object::escape(text);
    out += '"';
    return out;
}

// A stream's default form (six significant digits), whatever the program's
// locale. JSON has no words for infinities and NaN.
std::string number(double value) {
    if (!std::isfinite(value))
        return "null";
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // 1234567 comes out as 1.23457e+06, which is still a valid JSON number.
    out << value;
    return out.str();
}

std::string valueText(const Value& value) {
    if (const auto* n = std::get_if<double>(&value))
        return number(*n);
    if (const auto* text = std::get_if<std::string>(&value))
        return quoted(*text);
    // Of the three alternatives only the constant is left here; a null pointer is written as an
    // empty string.
    const char* constant = std::get<const char*>(value);
    return quoted(constant ? constant : "");
}

} // namespace

std::string requestBody(const std::string& clientId, const std::string& userId, const Event& event,
                        const UserProperties& userProperties) {
    std::string body = "{\"client_id\": " + quoted(clientId) + ", \"user_id\": " + quoted(userId) + ", ";
    body += "\"events\": [";
    body += "{\"name\": " + quoted(event.name) + ", \"params\": {";
    for (std::size_t i = 0; i < event.parameters.size(); ++i) {
        // The separator goes before every entry but the first, so an empty list leaves a valid {}.
        if (i > 0)
            body += ",\n";
        body += quoted(event.parameters[i].first) + ": " + valueText(event.parameters[i].second);
    }
    body += "}}],";
    body += "\"user_properties\": {";
    for (std::size_t i = 0; i < userProperties.size(); ++i) {
        if (i > 0)
            body += ",";
        // Each property is an object of its own, its value always a string: demo with false gives
        // "demo":{"value": "false"}.
        body += quoted(userProperties[i].first) + ":{\"value\": " + quoted(userProperties[i].second) + "}";
    }
    body += "}}";
    return body;
}

} // namespace Analytics
