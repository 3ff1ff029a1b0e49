#include "engine/codecs/exif_orientation.h"

#include <cstring>

namespace tessary {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::size_t kExifSignatureBytes = 6;  // "Exif" and two zero bytes
constexpr std::size_t kEntryBytes = 12;

// The TIFF block after the signature; every read is checked against its end.
class TiffBlock {
public:
    TiffBlock(const std::uint8_t* bytes, std::size_t size, bool bigEndian)
        : bytes_(bytes), size_(size), bigEndian_(bigEndian) {}

    bool has(std::size_t offset, std::size_t count) const {
        return offset <= size_ && count <= size_ - offset;
    }
    // The caller checks `has(offset, 2)` or `has(offset, 4)` first.
    std::uint16_t u16(std::size_t offset) const {
        const std::uint8_t* p = bytes_ + offset;
        return std::uint16_t(bigEndian_ ? p[0] << 8 | p[1] : p[1] << 8 | p[0]);
    }
    std::uint32_t u32(std::size_t offset) const {
        const std::uint32_t high = u16(offset), low = u16(offset + 2);
        return bigEndian_ ? high << 16 | low : low << 16 | high;
    }

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    bool bigEndian_;
};

}  // namespace

Orientation exifOrientation(const std::uint8_t* segment, std::size_t size) {
    if (!segment || size < kExifSignatureBytes + 8 ||
        std::memcmp(segment, "Exif\0\0", kExifSignatureBytes) != 0)
        return Orientation::AsStored;
    const std::uint8_t* tiff = segment + kExifSignatureBytes;
    const std::size_t tiffSize = size - kExifSignatureBytes;
    bool bigEndian;
    if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else if (tiff[0] == 'I' && tiff[1] == 'I')
        bigEndian = false;
    else
        return Orientation::AsStored;
    const TiffBlock block(tiff, tiffSize, bigEndian);
    if (block.u16(2) != 42) return Orientation::AsStored;

    const std::size_t ifd = block.u32(4);
    if (!block.has(ifd, 2)) return Orientation::AsStored;
    const unsigned entries = block.u16(ifd);
    // An IFD claiming more entries than the block holds is not to be trusted.
    if (!block.has(ifd + 2, entries * kEntryBytes)) return Orientation::AsStored;
    for (unsigned i = 0; i < entries; ++i) {
        const std::size_t entry = ifd + 2 + i * kEntryBytes;
        if (block.u16(entry) != kOrientationTag) continue;
        // One SHORT, held in the first two bytes of the value field.
        if (block.u16(entry + 2) != kTypeShort || block.u32(entry + 4) != 1) break;
        const unsigned value = block.u16(entry + 8);
        if (value < 1 || value > 8) break;
        return Orientation(value);
    }
    return Orientation::AsStored;
}

}  // namespace tessary
