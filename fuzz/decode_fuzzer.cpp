// Any bytes at all must give a picture or a clean refusal: no crash, no
// read outside the bytes, no hang, no allocation beyond the checked size.
#include <cstddef>
#include <cstdint>

#include "engine/codecs/image_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tessary::ImageStore store;
    tessary::decodeImageBytes(store, 0, data, size);
    return 0;
}
