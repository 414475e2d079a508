// fuzz-link: durnholt_platform_kit
// Height maps and UI images come from mods: any bytes are read as PNG or JPEG
// into 8-bit, 16-bit or float surfaces, or refused, never a crash or a block
// the file cannot justify.
#include "Platform/Kit/ImageIo.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        // The surface type is the one thing the bytes do not say; the length
        // picks it, so every type sees every kind of file.
        switch (size % 3) {
        case 0:
            Kit::decodeImage8u(data, size);
            break;
        case 1:
            Kit::decodeImage16u(data, size);
            break;
        default:
            Kit::decodeImage32f(data, size);
        }
    } catch (const Kit::ImageIoException&) {
    }
    return 0;
}
