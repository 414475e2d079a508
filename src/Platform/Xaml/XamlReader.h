#pragma once

#include "Platform/Xaml/BaseObject.h"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace Xaml {

// Malformed or unusable XAML, as "file:line: what was expected".
class XamlError : public std::runtime_error {
public:
    XamlError(const std::string& file, size_t line, const std::string& message);
    const std::string& GetFile() const { return file; }
    size_t GetLine() const { return line; }
    const std::string& GetMessage() const { return message; }

private:
    std::string file;
    size_t line;
    std::string message;
};

// Bounds on what one document may ask for, so a hostile file costs little.
struct XamlLimits {
    size_t maxBytes = 16u << 20;
    int maxDepth = 96;
    size_t maxElements = 100000;
    size_t maxAttributeLength = 1u << 16;
    // Dictionaries loading dictionaries by Source.
    int maxIncludeDepth = 8;
};

namespace XamlReader {

// Builds the object tree of a document; `name` is what errors call the file.
// With `root`, the document's root element fills that object instead of a new
// one (a user control loading its own XAML). Throws XamlError.
Ptr<BaseObject> Parse(const std::string& text, const std::string& name, BaseObject* root = nullptr,
                      const XamlLimits& limits = {});

} // namespace XamlReader

} // namespace Xaml
