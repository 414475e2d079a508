#include "Util/Json/Object.h"

#include "Util/Assert.h"

#define JSMN_STATIC
#include <jsmn.h>

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>

namespace Util::Json {

namespace {

constexpr unsigned maxTokens = 4096;
// A document of 4096 tokens could nest as deep as that; no settings file needs
// more than a handful of levels.
constexpr int maxDepth = 64;

struct Failed {};

void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Turns jsmn's flat token table into the tree.
class Builder {
public:
    Builder(const std::string& text, const std::vector<jsmntok_t>& tokens) : text(text), tokens(tokens) {}

    // Tokenises the text and builds its value; text that jsmn rejects, and
    // empty text, give a value that is not valid. Failed (too deep, or a
    // member or element missing from the table) abandons the whole document.
    static Object parse(const std::string& text, int depth) {
        if (text.empty())
            return Object();
        std::vector<jsmntok_t> tokens(maxTokens);
        jsmn_parser parser;
        jsmn_init(&parser);
        const int count = jsmn_parse(&parser, text.c_str(), text.size(), tokens.data(), maxTokens);
        if (count <= 0)
            return Object();
        tokens.resize(size_t(count));
        return Builder(text, tokens).build(0, depth);
    }

    Object build(size_t index, int depth) {
        if (depth > maxDepth)
            throw Failed{};
        requireToken(index);
        const auto& token = tokens[index];
        switch (token.type) {
        case JSMN_OBJECT:
            return buildObject(index, depth);
        case JSMN_ARRAY:
            return buildArray(index, depth);
        case JSMN_STRING:
        case JSMN_PRIMITIVE:
            return Object(Object::unescape(tokenText(token)));
        default:
            throw Failed{};
        }
    }

private:
    // jsmn accepts a key without its value ({"a"}); the value is then missing
    // from the table. A damaged settings file must not stop the game, so the
    // document is refused (not valid) after the report, rather than thrown.
    void requireToken(size_t index) const {
        const bool inside = index < tokens.size();
        DH_ASSERT(inside, "tokens out of bounds");
        if (!inside)
            throw Failed{};
    }

    std::string tokenText(const jsmntok_t& token) const {
        return text.substr(size_t(token.start), size_t(token.end - token.start));
    }

    // The token after a value and everything nested in it.
    size_t after(size_t index) const {
        const int end = tokens[index].end;
        size_t next = index + 1;
        while (next < tokens.size() && tokens[next].start < end)
            ++next;
        return next;
    }

    Object buildObject(size_t index, int depth) {
        Object result;
        result.valid = true;
        result.kind = Object::ObjectKind;
        size_t next = index + 1;
        // jsmn counts the keys of an object; each key owns its value. Keys are
        // kept exactly as written.
        for (int pair = 0; pair < tokens[index].size; ++pair) {
            requireToken(next);
            const std::string key = tokenText(tokens[next]);
            result.memberMap[key] = build(next + 1, depth + 1);
            next = after(next + 1);
        }
        return result;
    }

    // A string element is read again from its text without the quotes: a
    // single word gives that word, several give the first, and the empty
    // string gives an element that is not valid.
    Object buildArray(size_t index, int depth) {
        Object result;
        result.valid = true;
        result.kind = Object::ArrayKind;
        size_t next = index + 1;
        for (int element = 0; element < tokens[index].size; ++element) {
            requireToken(next);
            if (tokens[next].type == JSMN_STRING)
                result.elementList.push_back(parse(tokenText(tokens[next]), depth + 1));
            else
                result.elementList.push_back(build(next, depth + 1));
            next = after(next);
        }
        return result;
    }

    const std::string& text;
    const std::vector<jsmntok_t>& tokens;
};

Object::Object(std::string value) : text(std::move(value)), valid(true), kind(StringKind) {}

Object::Object(bool value) : Object(std::string(value ? "true" : "false")) {}

Object::Object(int value) : Object(std::to_string(value)) {}

Object::Object(float value) {
    // Six significant digits without trailing zeros, whatever the locale.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    *this = Object(out.str());
}

Object Object::parse(const std::string& text) {
    try {
        return Builder::parse(text, 0);
    } catch (const Failed&) {
        return Object();
    }
}

void Object::requireValid() const {
    if (!valid)
        throw Invalid();
}

void Object::requireString() const {
    requireValid();
    if (kind != StringKind)
        throw WrongType();
}

const std::string& Object::asString() const {
    requireString();
    return text;
}

int Object::asInt() const {
    requireString();
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    long long value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return int(negative ? -value : value);
}

float Object::asFloat() const {
    requireString();
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at < text.size() && text[at] == '+' && at + 1 < text.size() && text[at + 1] != '-')
        ++at;
    double value = 0.0;
    std::from_chars(text.data() + at, text.data() + text.size(), value);
    return float(value);
}

bool Object::asBool() const {
    requireString();
    if (text == "true" || text == "TRUE" || text == "1")
        return true;
    if (text == "false" || text == "FALSE" || text == "0")
        return false;
    throw WrongType();
}

Object Object::get(const std::string& key) const {
    requireValid();
    auto found = memberMap.find(key);
    if (found == memberMap.end())
        throw NotFound();
    return found->second;
}

bool Object::has(const std::string& key) const { return memberMap.count(key) != 0; }

void Object::set(const std::string& key, const Object& value) { memberMap[key] = value; }

void Object::remove(const std::string& key) { memberMap.erase(key); }

std::string Object::toText() const {
    if (kind != StringKind)
        return text;
    return "\"" + escape(text) + "\"";
}

std::string Object::escape(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char digits[] = "0123456789abcdef";
                out += "\\u00";
                out += digits[(c >> 4) & 0xF];
                out += digits[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out;
}

std::string Object::unescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        switch (c) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
            uint32_t code = 0;
            int digits = 0;
            for (; digits < 4 && i + 1 < text.size() && hexValue(text[i + 1]) >= 0; ++digits)
                code = code * 16 + uint32_t(hexValue(text[++i]));
            if (digits == 4)
                appendUtf8(out, code);
            break;
        }
        default:
            // A quote, a slash, a backslash: the character itself.
            out += c;
        }
    }
    return out;
}

} // namespace Util::Json
