#pragma once

// Small PNG files written byte by byte, for readers that must refuse what a
// file claims before they allocate for it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace TestSupport {

using Bytes = std::vector<uint8_t>;

inline void putBigEndian(Bytes& bytes, size_t at, uint32_t value, int width = 4) {
    for (int i = 0; i < width; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * (width - 1 - i)));
}

inline uint32_t crc(const uint8_t* bytes, size_t count, uint32_t value = 0) {
    value = ~value;
    for (size_t i = 0; i < count; ++i) {
        value ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            value = value & 1 ? 0xEDB88320u ^ (value >> 1) : value >> 1;
    }
    return ~value;
}

// A zlib stream of one stored block: no compression needed to make one.
inline Bytes storedZlib(const Bytes& data) {
    Bytes out = {0x78, 0x01, 0x01, uint8_t(data.size()), uint8_t(data.size() >> 8), uint8_t(~data.size()),
                 uint8_t(~data.size() >> 8)};
    out.insert(out.end(), data.begin(), data.end());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    out.resize(out.size() + 4);
    putBigEndian(out, out.size() - 4, b << 16 | a);
    return out;
}

inline void appendChunk(Bytes& png, const char* type, const Bytes& body) {
    const size_t at = png.size();
    png.resize(at + 8);
    putBigEndian(png, at, uint32_t(body.size()));
    std::memcpy(png.data() + at + 4, type, 4);
    png.insert(png.end(), body.begin(), body.end());
    const uint32_t sum = crc(body.data(), body.size(), crc(png.data() + at + 4, 4));
    png.resize(png.size() + 4);
    putBigEndian(png, png.size() - 4, sum);
}

// A well-formed PNG whose header states the size and whose image data is a
// few stored zero bytes.
inline Bytes lyingPng(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header(13, 0);
    putBigEndian(header, 0, width);
    putBigEndian(header, 4, height);
    header[8] = bitDepth;
    header[9] = colourType;
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", storedZlib(Bytes(4096, 0)));
    appendChunk(png, "IEND", {});
    return png;
}

// The JPEG with its frame header's size replaced.
} // namespace TestSupport
