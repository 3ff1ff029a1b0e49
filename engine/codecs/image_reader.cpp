#include "engine/codecs/image_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "engine/codecs/bmp_reader.h"
#include "engine/codecs/closed_on_exit.h"
#include "engine/codecs/file_replacement.h"
#include "engine/codecs/format_reader.h"
#include "engine/codecs/icon_reader.h"
#include "engine/pixel_buffer.h"

namespace tessary {

namespace {

// The library readers in order; the first to accept the bytes decodes them,
// and its decoder is released whatever happens next.
std::optional<Image> decodeWithLibraryReaders(const std::uint8_t* bytes, std::size_t size,
                                              FileFailure* refusal) {
    ReaderContext context;
    context.bytes = bytes;
    context.size = size;
    context.refusal = refusal;
    const FormatReader* accepted = nullptr;
    for (const auto readers : {readerRegistry(), moreReaders()}) {
        for (const FormatReader* reader : readers) {
            context.state = nullptr;
            if (reader->probe(context)) {
                accepted = reader;
                break;
            }
        }
        if (accepted) break;
    }
    if (!accepted) return std::nullopt;
    context.reader = accepted;
    std::optional<Image> image;
    if (pictureSizeFits(context.width, context.height, refusal)) {
        image = createImage(context.width, context.height, context.depth);
        if (!image) noteFailure(refusal, FailureReason::OutOfMemory);
    }
    if (image) {
        image->fileDepth = std::uint8_t(context.fileDepth);
        image->fromLossyFile = context.lossy;
        if (!accepted->readPixels(context, image->pixels.data(), image->pitch(), kBottomUp))
            image.reset();
    }
    accepted->release(context);
    return image;
}

// The largest file a picture within the budget could need: 16-bit RGBA PNG
// rows stored without compression take 8 bytes a pixel; framing, filter
// bytes and metadata fit easily in the rest.
constexpr std::uint64_t kMaxFileBytes =
    std::uint64_t(kMaxImagePixels) * 8 + (std::uint64_t(64) << 20);

// A BMP's file header and its longest DIB header with the masks after it.
constexpr std::size_t kBmpHeadBytes = 14 + 124 + 16;

// Reads exactly `size` bytes unless the file ends or fails first; a file
// that ends early leaves errno 0, as nothing refused the read.
bool readFully(int fd, std::uint8_t* target, std::size_t size) {
    while (size > 0) {
        const ssize_t got = read(fd, target, size);
        if (got < 0 && errno == EINTR) continue;
        if (got == 0) errno = 0;
        if (got <= 0) return false;
        target += got;
        size -= std::size_t(got);
    }
    return true;
}

}  // namespace

bool mayBePicture(const std::uint8_t* head, std::size_t size) {
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 2 && head[0] == 'B' && head[1] == 'M') return true;
    if (size >= 4 && head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) &&
        head[3] == 0)
        return true;
    if (size >= 2 && head[0] == 0xFF && head[1] == 0xD8) return true;
#ifdef TESSARY_MORE_FORMATS
    // TIFF and BigTIFF in either byte order, WebP, GIF, and HEIF or AVIF by
    // the box of file type that starts an ISO media file.
    if (size >= 4 && (std::memcmp(head, "II*\0", 4) == 0 || std::memcmp(head, "MM\0*", 4) == 0 ||
                      std::memcmp(head, "II+\0", 4) == 0 || std::memcmp(head, "MM\0+", 4) == 0))
        return true;
    if (size >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0)
        return true;
    if (size >= 4 && std::memcmp(head, "GIF8", 4) == 0) return true;
    if (size >= 12 && std::memcmp(head + 4, "ftyp", 4) == 0) return true;
#endif
    return size >= 8 && std::memcmp(head, kPng, 8) == 0;
}

bool decodeImageBytes(ImageStore& store, int slot, const std::uint8_t* bytes, std::size_t size,
                      FileFailure* refusal) {
    // From here on a failure leaves the slot empty, never holding the old picture.
    store.clear(slot);
    std::optional<Image> image;
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        image = readBmp(bytes, size, refusal);
    } else {
        image = readIcon(bytes, size, refusal);
        if (!image) image = decodeWithLibraryReaders(bytes, size, refusal);
    }
    if (!image) {
        // Bytes that start as a picture of a format read and still fail are
        // damaged, whatever step refused them.
        const bool known = mayBePicture(bytes, std::min(size, kSignatureBytes));
        noteFailure(refusal, known ? FailureReason::Damaged : FailureReason::NotAPicture);
        return false;
    }
    store.put(slot, std::move(*image));
    return true;
}

bool loadImage(ImageStore& store, int slot, const std::string& path, FileFailure* refusal) {
    finishInterruptedRewrite(path);
    // Without O_NONBLOCK opening a FIFO would wait for a writer, for ever.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        noteSystemError(refusal, errno);
        return false;
    }
    const ClosedOnExit closer{fd};
    struct stat file;
    if (fstat(fd, &file) != 0) {
        noteSystemError(refusal, errno);
        return false;
    }
    if (!S_ISREG(file.st_mode)) {
        noteFailure(refusal, S_ISDIR(file.st_mode) ? FailureReason::Folder
                                                   : FailureReason::NotRegularFile);
        return false;
    }
    std::uint64_t size = std::uint64_t(file.st_size);
    if (size > kMaxFileBytes || size > std::numeric_limits<std::size_t>::max()) {
        noteFailure(refusal, FailureReason::TooLarge);
        if (refusal) refusal->fileBytes = size;
        return false;
    }
    // Enough for any BMP header with its bit-field masks.
    std::uint8_t head[kBmpHeadBytes];
    const std::size_t headSize = std::min<std::size_t>(std::size_t(size), kBmpHeadBytes);
    if (!readFully(fd, head, headSize)) {
        noteSystemError(refusal, errno);
        return false;
    }
    if (!mayBePicture(head, std::min(headSize, kSignatureBytes))) {
        store.clear(slot);
        noteFailure(refusal, FailureReason::NotAPicture);
        return false;
    }
    // A BMP says how much it holds: what lies past that is never read.
    if (const std::uint64_t needed = bmpBytesNeeded(head, headSize); needed != 0)
        size = std::max<std::uint64_t>(std::min(size, needed), headSize);
    // From the pictures' allocator: the file of a large picture is about as
    // large, and its pages come zeroed without a pass that writes them.
    PixelBuffer bytes;
    try {
        bytes.resize(std::size_t(size));
    } catch (const std::bad_alloc&) {
        noteFailure(refusal, FailureReason::OutOfMemory);
        return false;
    }
    std::memcpy(bytes.data(), head, headSize);
    if (!readFully(fd, bytes.data() + headSize, std::size_t(size) - headSize)) {
        noteSystemError(refusal, errno);
        return false;
    }
    return decodeImageBytes(store, slot, bytes.data(), std::size_t(size), refusal);
}

}  // namespace tessary
