#pragma once

#include "Platform/Kit/Surface.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace Kit {

// An image could not be read or written: unknown format, broken or
// oversized data, or a file error. The text names the file where there is one.
class ImageIoException : public std::runtime_error {
public:
    explicit ImageIoException(const std::string& what) : std::runtime_error(what) {}
};

// Reading: PNG (8 and 16 bit, any colour type) and JPEG, told apart by their
// signatures. The surface has alpha when the image has an alpha channel or
// a transparent colour. Channels convert to the surface's type: 8-bit values
// scale by 257 into 16 bits, and float surfaces hold 0..1.
Surface8u loadImage8u(const std::filesystem::path& path);
Surface16u loadImage16u(const std::filesystem::path& path);
Surface32f loadImage32f(const std::filesystem::path& path);
Surface8u decodeImage8u(const uint8_t* data, size_t size);
Surface16u decodeImage16u(const uint8_t* data, size_t size);
Surface32f decodeImage32f(const uint8_t* data, size_t size);

struct ImageWriteOptions {
    // JPEG quality, 0..1.
    float quality = 0.9f;
};

// Writing: the format from the extension (".png", ".jpg", ".jpeg", any case);
// any other extension is refused. PNG keeps 8-bit surfaces at 8 bits and
// 16-bit and float ones at 16; JPEG is 8-bit without alpha. The file is
// written beside its final name and renamed into place, so a failed write
// leaves an existing file as it was.
void writeImage(const std::filesystem::path& path, const Surface8u& surface, const ImageWriteOptions& options = {});
void writeImage(const std::filesystem::path& path, const Surface16u& surface, const ImageWriteOptions& options = {});
void writeImage(const std::filesystem::path& path, const Surface32f& surface, const ImageWriteOptions& options = {});

} // namespace Kit
