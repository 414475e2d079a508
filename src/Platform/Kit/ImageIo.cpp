/*
 * Reads PNG and JPEG images into surfaces of 8-bit, 16-bit or float samples, and writes surfaces
 * back as either format. A read picks the decoder from the leading bytes, checks the stated size
 * against the limits, decodes to packed RGB or RGBA and then converts to the sample type asked
 * for. A write goes the other way: it packs the samples, encodes them to a stream and commits the
 * file only once the encoder has succeeded. Both libraries report errors by longjmp, so the
 * functions that call them return false and their callers, which own the buffers, throw. One
 * atomic side limit is shared by all reads.
 */
#include "Platform/Kit/ImageIo.h"

#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/Reason.h"

#include <epoxy/gl.h>
#include <png.h>
// libjpeg's header needs FILE and size_t declared first.
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <system_error>
#include <type_traits>
#include <vector>

namespace Kit {

namespace {

// Bounds on what a file may make us allocate.
constexpr uint32_t largestSide = 32768;
// 2^28 pixels is 16384 x 16384, so an image with both sides at 32768 is refused although each side
// passes alone; 32768 x 8192 just fits.
constexpr uint64_t mostPixels = uint64_t(1) << 28;
constexpr uintmax_t largestFile = uintmax_t(1) << 30;

// The decoded image before conversion: 8- or 16-bit values (16-bit in host order).
struct Decoded {
    uint32_t width = 0, height = 0;
    bool alpha = false;
    int bitDepth = 8;
    // Rows follow one another without padding, each width times 3 or 4 samples; toSurface indexes
    // them as one run and reads the bytes as uint16_t when bitDepth is 16.
    std::vector<uint8_t> bytes;
};

// Process-wide and atomic, because it can be changed while another thread is reading an image.
// Each decode takes its value once, in effective().
std::atomic<uint32_t> readSideLimit{16384};

// Deflate cannot expand more than about 1032 to 1.
constexpr uint64_t deflateMaxRatio = 1032;

// The use's own limit within what any read takes.
ImageReadLimit effective(const ImageReadLimit& limit) {
    // A zero field means the caller sets no limit of its own. A caller's limit can only tighten
    // the shared one: with a shared side of 16384, asking for 20000 gives 16384 and asking for 512
    // gives 512.
    const uint32_t side = readSideLimit.load();
    return {limit.largestSide > 0 ? std::min(limit.largestSide, side) : side,
            limit.mostPixels > 0 ? std::min(limit.mostPixels, imageReadPixelBudget) : imageReadPixelBudget};
}

// The product is taken in 64 bits, as two 32-bit sides could wrap round to a small number and
// pass.
bool withinLimit(uint32_t width, uint32_t height, const ImageReadLimit& limit) {
    return width <= limit.largestSide && height <= limit.largestSide && uint64_t(width) * height <= limit.mostPixels;
}

// Guards the writers with the fixed bounds; reads go through withinLimit instead, whose limits can
// be lower. A zero side is reported as damage, anything else out of range as too large.
void checkDimensions(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > largestSide || height > largestSide ||
        uint64_t(width) * height > mostPixels)
        throw ImageIoException("image size " + std::to_string(width) + " x " + std::to_string(height) +
                               " is out of range",
                               width == 0 || height == 0 ? ImageProblem::Damaged : ImageProblem::TooLarge);
}

// ---- PNG reading ----

struct PngSource {
    const uint8_t* data;
    size_t size;
    // Stays at or below size, so the remainder computed in readFromMemory cannot wrap.
    size_t position;
};

// Called by libpng whenever it wants more bytes. It must deliver the full count or fail, and
// png_error does not return, so the copy runs only when enough data is left.
void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->position)
        png_error(png, "unexpected end of data");
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}

// Lives in the caller's frame, outside the function that is jumped back into, so the message is
// still there after the longjmp.
struct PngError {
    std::jmp_buf jump;
    char message[256] = "";
    // The system's error number when the library gave up; it only means
    // something when the stream it wrote to is in error.
    int systemCode = 0;
};

// libpng requires that an error handler does not return. errno is saved first, before the
// formatting call can change it, and the message is copied, cut to 255 characters if longer.
void pngFail(png_structp png, png_const_charp message) {
    auto* error = static_cast<PngError*>(png_get_error_ptr(png));
    error->systemCode = errno;
    std::snprintf(error->message, sizeof error->message, "%s", message);
    std::longjmp(error->jump, 1);
}

// A warning means damaged data (a bad checksum, a chunk out of place):
// refused like any other damage rather than shown half right.
void pngWarn(png_structp png, png_const_charp message) { pngFail(png, message); }

// Each byte is widened before the shift; a byte of 0x80 or more shifted by 24 as an int would run
// into the sign bit.
uint32_t bigEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

// The image data bytes the file really holds: the IDAT chunks, each cut to
// what is present.
uint64_t compressedImageBytes(const uint8_t* data, size_t size) {
    uint64_t total = 0;
    // Starts after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the body and a
    // 4-byte checksum, hence length + 12 to the next one. If an IDAT chunk claims 5000 bytes and
    // 300 follow its header, 300 are counted and the walk stops. Because a step is taken only when
    // it fits, the position cannot pass the end.
    for (size_t at = 8; size - at >= 8 && at < size;) {
        const uint64_t length = bigEndian32(data + at);
        const size_t body = at + 8;
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0)
            total += std::min<uint64_t>(length, size - body);
        if (length + 12 > size - at)
            break;
        at += size_t(length) + 12;
    }
    return total;
}

// Filtered rows take one byte more than their pixels; deflate bounds how many
// such bytes the file's image data can give.
void checkPlausible(png_structp png, png_infop info, const PngSource& source) {
    // Works on the depth and channels stored in the file, so it must run before the expanding
    // transforms are applied. A 100 x 100 image of 8-bit RGB has rows of 301 bytes, 30100 in all;
    // 28 bytes of image data can give at most 28896 + 1024 and are refused, 29 bytes pass. This
    // happens before the pixel buffer is allocated.
    const uint64_t rowBytes = (uint64_t(png_get_image_width(png, info)) * png_get_channels(png, info) *
                                   png_get_bit_depth(png, info) + 7) / 8 + 1;
    const uint64_t raw = rowBytes * png_get_image_height(png, info);
    if (raw > compressedImageBytes(source.data, source.size) * deflateMaxRatio + 1024)
        png_error(png, "image data too short for the stated size");
}

// Everything with a destructor lives outside this function's setjmp scope.
bool decodePngInto(PngSource& source, const ImageReadLimit& limit, Decoded& out, std::vector<png_bytep>& rows,
                   PngError& error) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, pngFail, pngWarn);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // Errors from libpng calls below land here with a nonzero result, and the structs are freed in
    // this one place. The later png_error calls rely on that too.
    if (!info || setjmp(error.jump)) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, readFromMemory);
    png_set_user_limits(png, limit.largestSide, limit.largestSide);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!withinLimit(width, height, limit))
        png_error(png, "image size out of range");
    checkPlausible(png, info, source);
    const int colorType = png_get_color_type(png, info);
    // Transparency may be an alpha channel or a tRNS chunk, which png_set_expand turns into alpha.
    // Either way the output has four channels.
    out.alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    // PNG stores 16-bit samples big-endian, while Decoded promises host order, so a little-endian
    // machine needs the swap.
    if (png_get_bit_depth(png, info) == 16) {
        out.bitDepth = 16;
        if constexpr (std::endian::native == std::endian::little)
            png_set_swap(png);
    }
    png_set_interlace_handling(png);
    // Applies the transforms requested above to the info struct. The channel count and row size
    // read after this describe the output rows; read earlier they would describe the file's, and
    // the buffer could be too small.
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    if (channels != (out.alpha ? 4 : 3)) // grey with alpha becomes RGBA, palette with tRNS too
        png_error(png, "unexpected channel layout");
    out.width = width;
    out.height = height;
    const size_t rowBytes = png_get_rowbytes(png, info);
    out.bytes.resize(rowBytes * height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = out.bytes.data() + y * rowBytes;
    png_read_image(png, rows.data());
    // Reads on to the end of the file, so damage after the pixels also fails the decode.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// The size the header claims, refused before the decoder sees it: its own
// refusal would not say that the image is too large.
void checkPngHeader(const uint8_t* data, size_t size, const ImageReadLimit& limit) {
    // Signature, chunk length, chunk type, then width and height: IHDR stands at byte 12, the
    // width at 16 and the height at 20. Data that is shorter or has another first chunk is left
    // for the decoder to refuse.
    constexpr size_t headerEnd = 8 + 4 + 4 + 8;
    if (size < headerEnd || std::memcmp(data + 12, "IHDR", 4) != 0)
        return;
    const auto bigEndian = [data](size_t at) {
        return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
    };
    const uint32_t width = bigEndian(16), height = bigEndian(20);
    // A zero side is let through here, because it is damage rather than an image that is too
    // large.
    if (width > 0 && height > 0 && !withinLimit(width, height, limit))
        throw ImageIoException("image size " + std::to_string(width) + " x " + std::to_string(height) +
                                   " is out of range",
                               ImageProblem::TooLarge);
}

// Owns everything with a destructor that the decode fills. When libpng fails, control is back in
// this frame before the exception is thrown, so no exception passes through the C library.
Decoded decodePng(const uint8_t* data, size_t size, const ImageReadLimit& limit) {
    checkPngHeader(data, size, limit);
    PngSource source{data, size, 0};
    Decoded out;
    std::vector<png_bytep> rows;
    PngError error;
    if (!decodePngInto(source, limit, out, rows, error))
        throw ImageIoException(std::string("broken PNG: ") + error.message);
    return out;
}

// ---- JPEG ----

struct JpegError {
    // Must stay the first member: jpegFail gets only a pointer to the manager and casts it back to
    // the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = "";
    int systemCode = 0;
    bool tooLarge = false;
};

// libjpeg's default handler ends the process, so this one jumps out instead. errno is saved before
// the message is formatted.
void jpegFail(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    error->systemCode = errno;
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Installed for writing, where warnings and trace messages are dropped. Reading uses
// jpegWarningsFail.
void jpegQuiet(j_common_ptr, int) {}

// Level -1 is a warning: libjpeg warns of a file ending early or of corrupt
// data and goes on with grey. That is damage, and refused.
void jpegWarningsFail(j_common_ptr info, int level) {
    if (level < 0)
        jpegFail(info);
}

bool decodeJpegInto(const uint8_t* data, size_t size, const ImageReadLimit& limit, Decoded& out, JpegError& error) {
    // Zeroed so that the cleanup after setjmp is valid even if creating the decompressor fails:
    // jpeg_destroy skips a struct with no memory manager.
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegWarningsFail;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Creation sets up info.mem, so the memory ceiling can only be set after it. That ceiling is
    // 64 MiB plus 4096 bytes per file byte: a 100 KiB file gets 464 MiB, and from 240 KiB on the
    // cap of 1 GiB applies.
    jpeg_create_decompress(&info);
    // Progressive files keep every coefficient of the image while they read;
    // that store may grow with what the file's bytes can describe (at least
    // a bit per 8 x 8 block), never with the size the header claims alone.
    info.mem->max_memory_to_use = long(std::min<uint64_t>((uint64_t(64) << 20) + uint64_t(size) * 4096, uint64_t(1) << 30));
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // The header is known but no pixel memory has been taken yet. This exit returns directly
    // instead of jumping, so it has to free the decompressor itself.
    if (info.image_width == 0 || info.image_height == 0 || !withinLimit(info.image_width, info.image_height, limit)) {
        std::snprintf(error.message, sizeof error.message, "image size %u x %u out of range", info.image_width,
                      info.image_height);
        error.tooLarge = info.image_width > 0 && info.image_height > 0;
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Makes libjpeg convert, so that grey files also give three samples per pixel and the stride
    // below holds.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = info.output_width;
    out.height = info.output_height;
    out.alpha = false;
    // Rows are kept as they decode, so a file that ends early has cost only
    // the rows it held.
    const size_t stride = size_t(out.width) * 3;
    while (info.output_scanline < info.output_height) {
        const size_t at = size_t(info.output_scanline) * stride;
        // The buffer may move when it grows, so the row pointer is taken after the resize.
        out.bytes.resize(at + stride);
        JSAMPROW row = out.bytes.data() + at;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) {
            std::snprintf(error.message, sizeof error.message, "image data ends early");
            std::longjmp(error.jump, 1);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Turns a failed decode into an exception once libjpeg's state is gone. Only a nonzero size beyond
// the limit counts as too large; other failures are damage.
Decoded decodeJpeg(const uint8_t* data, size_t size, const ImageReadLimit& limit) {
    Decoded out;
    JpegError error;
    if (!decodeJpegInto(data, size, limit, out, error))
        throw ImageIoException(std::string("broken JPEG: ") + error.message,
                               error.tooLarge ? ImageProblem::TooLarge : ImageProblem::Damaged);
    return out;
}

// The content decides the format and a file's extension plays no part. Each length is tested
// before the bytes are compared, so empty input falls through to the last throw.
Decoded decode(const uint8_t* data, size_t size, const ImageReadLimit& use) {
    static constexpr uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const ImageReadLimit limit = effective(use);
    if (size >= 8 && std::memcmp(data, pngSignature, 8) == 0)
        return decodePng(data, size, limit);
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return decodeJpeg(data, size, limit);
    throw ImageIoException("not a PNG or JPEG image", ImageProblem::NotAnImage);
}

// Maps full range to full range between depths. From 8 to 16 bits the factor is 257, since 255 *
// 257 = 65535. From 16 to 8 bits it rounds to nearest: 128 gives 0, 129 gives 1 and 65535 gives
// 255. The largest product, 65535 * 255 + 32767, still fits in 32 bits.
template <typename T>
SurfaceT<T> toSurface(const Decoded& decoded) {
    SurfaceT<T> surface(int32_t(decoded.width), int32_t(decoded.height), decoded.alpha);
    const size_t count = size_t(decoded.width) * decoded.height * (decoded.alpha ? 4 : 3);
    T* out = surface.getData();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t value = decoded.bitDepth == 16 ? reinterpret_cast<const uint16_t*>(decoded.bytes.data())[i]
                                                      : decoded.bytes[i];
        const uint32_t max = decoded.bitDepth == 16 ? 65535u : 255u;
        if constexpr (std::is_same_v<T, float>)
            out[i] = float(value) / float(max);
        else if constexpr (std::is_same_v<T, uint16_t>)
            out[i] = uint16_t(decoded.bitDepth == 16 ? value : value * 257u);
        else
            out[i] = uint8_t(decoded.bitDepth == 16 ? (value * 255u + 32767u) / 65535u : value);
    }
    return surface;
}

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::error_code failure;
    const uintmax_t size = std::filesystem::file_size(path, failure);
    if (failure)
        throw ImageIoException("could not open image " + path.string() + ": " + failure.message(),
                               ImageProblem::Unreadable);
    // Refused before the buffer is allocated, which is sized from this number.
    if (size > largestFile)
        throw ImageIoException("image file " + path.string() + " is too large", ImageProblem::TooLarge);
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes(size);
    if (!file || !file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))
        throw ImageIoException("could not read image " + path.string(), ImageProblem::Unreadable);
    return bytes;
}

template <typename T>
SurfaceT<T> load(const std::filesystem::path& path, const ImageReadLimit& limit) {
    // Outside the try block because readFile's messages already name the path. Decoder messages do
    // not, so they are thrown again with the path in front and the same problem kind.
    const std::vector<uint8_t> bytes = readFile(path);
    try {
        return toSurface<T>(decode(bytes.data(), bytes.size(), limit));
    } catch (const ImageIoException& failure) {
        throw ImageIoException(path.string() + ": " + failure.what(), failure.problem());
    }
}

// ---- writing ----

enum class FileFormat { Png, Jpeg };

FileFormat formatOf(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // Lower-cased so that ".PNG" matches. The lambda takes unsigned char because tolower is
    // undefined for negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".png")
        return FileFormat::Png;
    if (extension == ".jpg" || extension == ".jpeg")
        return FileFormat::Jpeg;
    throw ImageIoException("cannot write " + path.string() + ": unknown image format \"" + extension + "\"");
}

// 8 or 16 bit samples, big-endian for 16 as PNG stores them.
struct Encoded {
    uint32_t width, height;
    int channels;
    int bitDepth;
    std::vector<uint8_t> bytes;
};

// Packs the surface into tight RGB or RGBA rows of the requested depth. Without alpha only the
// first three samples of a pixel are taken; the colours are not blended with anything.
template <typename T>
Encoded encodeSamples(const SurfaceT<T>& surface, int bitDepth, bool keepAlpha) {
    Encoded out{uint32_t(surface.getWidth()), uint32_t(surface.getHeight()), keepAlpha && surface.hasAlpha() ? 4 : 3,
                bitDepth, {}};
    const int bytesPerSample = bitDepth / 8;
    const size_t size = size_t(out.width) * out.height * out.channels * bytesPerSample;
    // Reserving fixes the address, the advice is given for that block, and only then does resize
    // touch the memory by filling it with zeros. Resizing first would touch the pages before the
    // advice.
    out.bytes.reserve(size);
    adviseLargePages(out.bytes.data(), size);
    out.bytes.resize(size);
    size_t at = 0;
    for (int32_t y = 0; y < surface.getHeight(); ++y)
        for (int32_t x = 0; x < surface.getWidth(); ++x) {
            const T* pixel = surface.getData(x, y);
            for (int c = 0; c < out.channels; ++c) {
                uint32_t value;
                // Floats outside 0 to 1 are clamped, and adding 0.5 before the cut rounds to
                // nearest: 0.5 at 8 bits is 127.5 + 0.5, so 128.
                if constexpr (std::is_same_v<T, float>)
                    value = uint32_t(std::clamp(pixel[c], 0.0f, 1.0f) * (bitDepth == 16 ? 65535.0f : 255.0f) + 0.5f);
                else if constexpr (std::is_same_v<T, uint16_t>)
                    value = bitDepth == 16 ? pixel[c] : (pixel[c] * 255u + 32767u) / 65535u;
                else
                    value = bitDepth == 16 ? pixel[c] * 257u : pixel[c];
                // High byte first, the order PNG stores, so writePngInto needs no swap.
                if (bitDepth == 16)
                    out.bytes[at++] = uint8_t(value >> 8);
                out.bytes[at++] = uint8_t(value);
            }
        }
    return out;
}

bool writePngInto(FILE* file, const Encoded& image, std::vector<png_bytep>& rows, PngError& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, pngFail, pngWarn);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // Failures in the libpng calls below come back here. Warnings count as failures when writing
    // as well, since pngWarn is installed above.
    if (!info || setjmp(error.jump)) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth,
                 image.channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Has to match the tight packing of encodeSamples, including two bytes per sample at 16 bits.
    const size_t rowBytes = size_t(image.width) * image.channels * (image.bitDepth / 8);
    rows.resize(image.height);
    for (uint32_t y = 0; y < image.height; ++y)
        rows[y] = const_cast<png_bytep>(image.bytes.data() + y * rowBytes);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Expects 8-bit samples in three channels. Both callers ensure this by encoding with depth 8 and
// no alpha; a fourth channel would shift the pixels of every row.
bool writeJpegInto(FILE* file, const Encoded& image, int quality, JpegError& error) {
    jpeg_compress_struct info{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegQuiet;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = image.width;
    info.image_height = image.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Derives its settings from the input colour space, so that must be set before, and it resets
    // the quality, so that comes after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.bytes.data() + size_t(info.next_scanline) * image.width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// The encoders only say "write error"; the stream knows why (a full disk).
std::string encoderFailure(FILE* stream, int systemCode, const char* message) {
    // errno may be left over from something unrelated, so it is used only when the stream itself
    // is in error. Otherwise the encoder's own message stands.
    return std::ferror(stream) && systemCode != 0 ? Files::reasonFor(systemCode) : std::string(message);
}

template <typename T>
void write(const std::filesystem::path& path, const SurfaceT<T>& surface, const ImageWriteOptions& options) {
    // The extension, emptiness and size are all checked before the output file object is made.
    const FileFormat format = formatOf(path);
    if (surface.isEmpty())
        throw ImageIoException("cannot write an empty image to " + path.string());
    checkDimensions(uint32_t(surface.getWidth()), uint32_t(surface.getHeight()));
    try {
        Files::AtomicFile file(path);
        if (format == FileFormat::Png) {
            // PNG keeps alpha, and both 16-bit and float surfaces are stored with 16 bits. JPEG
            // gets 8 bits and drops alpha.
            const Encoded image = encodeSamples(surface, std::is_same_v<T, uint8_t> ? 8 : 16, true);
            std::vector<png_bytep> rows;
            PngError error;
            if (!writePngInto(file.stream(), image, rows, error))
                throw ImageIoException("could not write PNG " + path.string() + ": " +
                                       encoderFailure(file.stream(), error.systemCode, error.message));
        } else {
            const Encoded image = encodeSamples(surface, 8, false);
            // Quality is a fraction: 0.75 becomes 75, and values outside the range end at 1 or
            // 100.
            const int quality = std::clamp(int(options.quality * 100.0f + 0.5f), 1, 100);
            JpegError error;
            if (!writeJpegInto(file.stream(), image, quality, error))
                throw ImageIoException("could not write JPEG " + path.string() + ": " +
                                       encoderFailure(file.stream(), error.systemCode, error.message));
        }
        // Reached only when the encoder returned true; an encoding failure throws past it.
        file.commit();
    } catch (const Files::WriteError& failure) {
        throw ImageIoException("could not write image " + path.string() + ": " + failure.reason());
    }
}

} // namespace

// A request of 0 becomes 1 and anything above 32768 becomes 32768, so the limit can be neither
// zero nor beyond the fixed bound.
void setLargestImageSide(uint32_t side) { readSideLimit = std::clamp<uint32_t>(side, 1, largestSide); }
uint32_t largestImageSide() { return readSideLimit.load(); }

// Ties the read limit to the largest texture the current context takes. If the query leaves zero,
// the old limit stays.
void limitImagesToCurrentContext() {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (largest > 0)
        setLargestImageSide(uint32_t(largest));
}

// Encodes into a growing memory stream, so the same writer serves files and memory. Alpha is
// dropped, and quality is a fraction as in write().
std::vector<uint8_t> encodeJpeg(const Surface8u& surface, float quality) {
    if (surface.isEmpty())
        throw ImageIoException("cannot encode an empty image");
    checkDimensions(uint32_t(surface.getWidth()), uint32_t(surface.getHeight()));
    char* bytes = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&bytes, &size);
    if (!stream)
        throw ImageIoException("could not open a memory stream for a JPEG image");
    const Encoded image = encodeSamples(surface, 8, false);
    JpegError error;
    const bool written = writeJpegInto(stream, image, std::clamp(int(quality * 100.0f + 0.5f), 1, 100), error);
    // The buffer pointer and size are settled only once the stream is flushed or closed, so this
    // must come before they are read.
    std::fclose(stream);
    std::vector<uint8_t> result(bytes, bytes + (written ? size : 0));
    // The memory stream's buffer comes from malloc and belongs to the caller, so it is freed on
    // success and failure alike, before the throw.
    std::free(bytes);
    if (!written)
        throw ImageIoException(std::string("could not encode JPEG: ") + error.message);
    return result;
}

Surface8u loadImage8u(const std::filesystem::path& path) { return load<uint8_t>(path, {}); }
Surface16u loadImage16u(const std::filesystem::path& path) { return load<uint16_t>(path, {}); }
Surface32f loadImage32f(const std::filesystem::path& path) { return load<float>(path, {}); }
Surface8u decodeImage8u(const uint8_t* data, size_t size) { return toSurface<uint8_t>(decode(data, size, {})); }
Surface16u decodeImage16u(const uint8_t* data, size_t size) { return toSurface<uint16_t>(decode(data, size, {})); }
Surface32f decodeImage32f(const uint8_t* data, size_t size) { return toSurface<float>(decode(data, size, {})); }
Surface8u loadImage8u(const std::filesystem::path& path, const ImageReadLimit& limit) {
    return load<uint8_t>(path, limit);
}
Surface16u loadImage16u(const std::filesystem::path& path, const ImageReadLimit& limit) {
    return load<uint16_t>(path, limit);
}
Surface8u decodeImage8u(const uint8_t* data, size_t size, const ImageReadLimit& limit) {
    return toSurface<uint8_t>(decode(data, size, limit));
}
Surface32f decodeImage32f(const uint8_t* data, size_t size, const ImageReadLimit& limit) {
    return toSurface<float>(decode(data, size, limit));
}

// The surface's sample type picks the template, and with it the depth of a PNG: 8 bits here, 16
// for the two overloads below.
void writeImage(const std::filesystem::path& path, const Surface8u& surface, const ImageWriteOptions& options) {
    write(path, surface, options);
}
void writeImage(const std::filesystem::path& path, const Surface16u& surface, const ImageWriteOptions& options) {
    write(path, surface, options);
}
void writeImage(const std::filesystem::path& path, const Surface32f& surface, const ImageWriteOptions& options) {
    write(path, surface, options);
}

} // namespace Kit
