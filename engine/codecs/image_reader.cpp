#include "engine/codecs/image_reader.h"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>

#include "engine/codecs/bmp_reader.h"
#include "engine/codecs/format_reader.h"
#include "engine/codecs/icon_reader.h"

namespace tessary {

namespace {

// The library readers in order; the first to accept the bytes decodes them,
// and its decoder is released whatever happens next.
std::optional<Image> decodeWithLibraryReaders(const std::uint8_t* bytes, std::size_t size) {
    ReaderContext context;
    context.bytes = bytes;
    context.size = size;
    const FormatReader* accepted = nullptr;
    for (const FormatReader* reader : readerRegistry()) {
        context.state = nullptr;
        if (reader->probe(context)) {
            accepted = reader;
            break;
        }
    }
    if (!accepted) return std::nullopt;
    context.reader = accepted;
    std::optional<Image> image;
    if (pictureSizeFits(context.width, context.height))
        image = createImage(context.width, context.height, context.depth);
    if (image) {
        image->fileDepth = std::uint8_t(context.fileDepth);
        if (!accepted->readPixels(context, image->pixels.data(), image->pitch(), kBottomUp))
            image.reset();
    }
    accepted->release(context);
    return image;
}

}  // namespace

bool decodeImageBytes(ImageStore& store, int slot, const std::uint8_t* bytes, std::size_t size) {
    // From here on a failure leaves the slot empty, never holding the old picture.
    store.clear(slot);
    std::optional<Image> image;
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        image = readBmp(bytes, size);
    } else {
        image = readIcon(bytes, size);
        if (!image) image = decodeWithLibraryReaders(bytes, size);
    }
    if (!image) return false;
    store.put(slot, std::move(*image));
    return true;
}

bool loadImage(ImageStore& store, int slot, const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file) return false;
    // Asked of the path, not found by seeking: a folder opens, but has no size.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > std::numeric_limits<std::size_t>::max()) return false;
    // Not a vector: zero-filling a buffer about to be overwritten costs time.
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[size ? size : 1]);
    if (!bytes) return false;
    if (size > 0 && std::fread(bytes.get(), 1, size, file.get()) != size) return false;
    file.reset();
    return decodeImageBytes(store, slot, bytes.get(), std::size_t(size));
}

}  // namespace tessary
