#pragma once

#include <exception>
#include <filesystem>
#include <string>

// The program's exception family. Every class carries a finished message; the
// subsystems add their own classes next to the code that throws them.

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message(std::move(message)) {}
    const char* what() const noexcept override { return message.c_str(); }

    std::string message;
};

// A file that could not be read or parsed: "{path} could not be loaded: {reason}".
class FileNotLoadable : public Exception {
public:
    FileNotLoadable(const std::filesystem::path& path, const std::string& reason);

    std::string path; // UTF-8
};

class ParseError : public Exception {
public:
    using Exception::Exception;
};

// Util::ObjectRegistry::get found nothing: "Could not get {type}". Screens
// that miss an element of their page say which with a text of their own.
class ObjectNotFound : public Exception {
public:
    explicit ObjectNotFound(const std::string& typeName) : Exception("Could not get " + typeName) {}
    static ObjectNotFound withMessage(std::string text) { return ObjectNotFound(std::move(text), 0); }

private:
    ObjectNotFound(std::string text, int) : Exception(std::move(text)) {}
};

namespace Util::Serialisation {

class Exception : public ::Exception {
public:
    using ::Exception::Exception;
};

class CompressionException : public Exception {
public:
    CompressionException() : Exception("could not compress") {}
    explicit CompressionException(const std::string& message) : Exception(message) {}
};

class DecompressionException : public Exception {
public:
    DecompressionException() : Exception("could not decompress") {}
    explicit DecompressionException(const std::string& message) : Exception(message) {}
};

} // namespace Util::Serialisation

namespace Util::Serialisation::NBT {

class ParseError : public ::Exception {
public:
    using ::Exception::Exception;
};

} // namespace Util::Serialisation::NBT
