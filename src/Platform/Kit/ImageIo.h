#pragma once

#include "Platform/Kit/Surface.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kit {

// Why an image could not be read, for words a player understands: the file
// could not be opened, it is no image of a kind read here, its data is
// damaged, or it is larger than the use takes.
enum class ImageProblem { Unreadable, NotAnImage, Damaged, TooLarge };

// An image could not be read or written: unknown format, broken or
// oversized data, or a file error. The text names the file where there is one.
class ImageIoException : public std::runtime_error {
public:
    explicit ImageIoException(const std::string& what, ImageProblem problem = ImageProblem::Damaged)
        : std::runtime_error(what), why(problem) {}
    ImageProblem problem() const { return why; }

private:
    ImageProblem why;
};

// Reading: PNG (8 and 16 bit, any colour type) and JPEG, told apart by their
// signatures. The surface has alpha when the image has an alpha channel or
// a transparent colour. Channels convert to the surface's type: 8-bit values
// scale by 257 into 16 bits, and float surfaces hold 0..1.
//
// What a file claims is checked before anything is allocated for it: a side
// longer than the largest texture the driver takes, more pixels than the
// reading budget, or more pixel data than the file's compressed bytes could
// hold are refused. A truncated or damaged file is an error, never a part-grey
// image: the decoders' warnings count as errors.
//
// Each use of images may hold them to less: its limit is checked against the
// header too, before anything is decoded. Without one, a read takes any
// image the driver could show (imageReadPixelBudget, largestImageSide()).
struct ImageReadLimit {
    uint32_t largestSide = 0;
    uint64_t mostPixels = 0;
};
Surface8u loadImage8u(const std::filesystem::path& path);
Surface16u loadImage16u(const std::filesystem::path& path);
Surface32f loadImage32f(const std::filesystem::path& path);
Surface8u decodeImage8u(const uint8_t* data, size_t size);
Surface16u decodeImage16u(const uint8_t* data, size_t size);
Surface32f decodeImage32f(const uint8_t* data, size_t size);
Surface8u loadImage8u(const std::filesystem::path& path, const ImageReadLimit& limit);
Surface16u loadImage16u(const std::filesystem::path& path, const ImageReadLimit& limit);
Surface8u decodeImage8u(const uint8_t* data, size_t size, const ImageReadLimit& limit);
Surface32f decodeImage32f(const uint8_t* data, size_t size, const ImageReadLimit& limit);

// The largest image side read, normally the driver's largest texture side
// (asked once the OpenGL context exists). Until then, the 16384 every
// OpenGL 4.5 driver takes.
void setLargestImageSide(uint32_t side);
uint32_t largestImageSide();
// Sets the largest side from the current OpenGL context; the window and the
// headless context call it once they are made.
void limitImagesToCurrentContext();
// The most pixels one image read may hold, whatever the driver takes.
constexpr uint64_t imageReadPixelBudget = uint64_t(1) << 26;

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

// The bytes of a JPEG file of the surface (alpha dropped), made in memory.
std::vector<uint8_t> encodeJpeg(const Surface8u& surface, float quality = 0.9f);

} // namespace Kit
