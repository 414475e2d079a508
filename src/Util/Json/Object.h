#pragma once

#include <exception>
#include <map>
#include <string>
#include <vector>

namespace Util::Json {

// A read-only JSON value. Scalars of every kind are kept as their text and
// typed by the accessor that reads them, so a setting written as "1" and one
// written as a bare 1 read the same.
class Object {
public:
    struct Error : std::exception {
        const char* what() const noexcept override { return "json error"; }
    };
    struct Invalid : Error {
        const char* what() const noexcept override { return "json value is not valid"; }
    };
    struct WrongType : Error {
        const char* what() const noexcept override { return "json value has another type"; }
    };
    struct NotFound : Error {
        const char* what() const noexcept override { return "json key not found"; }
    };

    enum Kind { None = 0, ObjectKind = 1, ArrayKind = 2, StringKind = 3 };

    // An empty value that is not valid.
    Object() = default;
    explicit Object(std::string value);
    explicit Object(const char* value) : Object(std::string(value)) {}
    explicit Object(bool value);
    explicit Object(int value);
    explicit Object(float value);

    // Never throws: text that cannot be read gives a value that is not valid.
    static Object parse(const std::string& text);

    bool isValid() const { return valid; }
    Kind getKind() const { return kind; }

    const std::string& asString() const;
    int asInt() const;
    float asFloat() const;
    bool asBool() const;

    const std::map<std::string, Object>& members() const { return memberMap; }
    const std::vector<Object>& elements() const { return elementList; }
    Object get(const std::string& key) const;
    bool has(const std::string& key) const;
    void set(const std::string& key, const Object& value);
    void remove(const std::string& key);

    // The value as it is written into a document: a string quoted and escaped
    // so that parse gives back the same text.
    std::string toText() const;

    // The escaping of toText and its inverse, shared with writers of keys.
    static std::string escape(const std::string& text);
    static std::string unescape(const std::string& text);

private:
    friend class Builder;

    void requireValid() const;
    void requireString() const;

    std::string text;
    std::vector<Object> elementList;
    std::map<std::string, Object> memberMap;
    bool valid = false;
    Kind kind = None;
};

} // namespace Util::Json
