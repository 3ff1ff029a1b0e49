#pragma once

// Exif blocks built by the tests, and JPEG files carrying them.

#include <cstdint>
#include <vector>

namespace tessary::testing {

using Bytes = std::vector<std::uint8_t>;

// One IFD entry. A value of up to four bytes sits in the entry itself; a
// SHORT sits in its first two.
struct IfdEntry {
    long long tag;
    long long type;  // 2 ASCII, 3 SHORT, 4 LONG
    long long count;
    long long value;
};

// The contents of an APP1 segment: "Exif\0\0", a TIFF header in the byte
// order asked for, and IFD0 right after it holding `entries`.
inline Bytes exifSegment(bool bigEndian, const std::vector<IfdEntry>& entries) {
    Bytes out = {'E', 'x', 'i', 'f', 0, 0};
    auto put = [&](long long value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
            out.push_back(std::uint8_t(value >> shift));
        }
    };
    out.push_back(bigEndian ? 'M' : 'I');
    out.push_back(bigEndian ? 'M' : 'I');
    put(42, 2);
    put(8, 4);  // IFD0 right after the header
    put(std::uint32_t(entries.size()), 2);
    for (const IfdEntry& e : entries) {
        put(e.tag, 2);
        put(e.type, 2);
        put(e.count, 4);
        if (e.type == 3) {
            put(e.value, 2);
            put(0, 2);
        } else {
            put(e.value, 4);
        }
    }
    put(0, 4);  // no next IFD
    return out;
}

// `jpeg` with a segment (APP1 unless `marker` says otherwise) holding
// `contents` right after its SOI marker.
inline Bytes withSegment(const Bytes& jpeg, const Bytes& contents, std::uint8_t marker = 0xE1) {
    const std::size_t length = contents.size() + 2;
    Bytes segment = {0xFF, marker, std::uint8_t(length >> 8), std::uint8_t(length)};
    segment.insert(segment.end(), contents.begin(), contents.end());
    Bytes out = jpeg;
    out.insert(out.begin() + 2, segment.begin(), segment.end());
    return out;
}

}  // namespace tessary::testing
