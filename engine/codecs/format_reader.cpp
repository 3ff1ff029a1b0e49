#include "engine/codecs/format_reader.h"

#include <algorithm>

#include "engine/image.h"

namespace tessary {

namespace {

std::vector<const FormatReader*>& registry() {
    static std::vector<const FormatReader*> readers;
    return readers;
}

}  // namespace

bool pictureSizeFits(std::int64_t width, std::int64_t height) {
    if (width < 1 || width > kMaxImageSide || height < 1 || height > kMaxImageSide) return false;
#ifdef TESSARY_MAX_DECODE_PIXELS
    if (width * height > TESSARY_MAX_DECODE_PIXELS) return false;
#endif
    return true;
}

const std::vector<const FormatReader*>& readerRegistry() { return registry(); }

void registerReader(const FormatReader& reader) {
    auto& readers = registry();
    if (std::find(readers.begin(), readers.end(), &reader) == readers.end())
        readers.push_back(&reader);
}

}  // namespace tessary
