// fuzz-link: durnholt_util
// The size-prefixed block and gzip readers on arbitrary bytes: refused or
// read, never a crash or an allocation the input cannot justify.
#include "Util/Exception.h"
#include "Util/Serialisation/Compression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Util::Serialisation;
    try {
        decompress(data, size);
    } catch (const DecompressionException&) {
    }
    try {
        Buffer input(size);
        input.writeBytes(data, size);
        gunzip(input);
    } catch (const DecompressionException&) {
    }
    return 0;
}
