#pragma once

// Small helpers the reader tests share: reading a decoded picture's pixels
// by picture coordinates, hashing them, finding the outside fixtures, and a
// fixture that decodes into slot 0.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/codecs/image_reader.h"
#include "engine/image.h"

namespace tessary::testing {

// Blue, green, red, alpha of pixel (x, y); alpha 255 for 24-bit rows.
inline std::array<int, 4> bgraAt(const Image& image, int x, int y) {
    const std::uint8_t* p = image.row(y) + std::size_t(x) * image.bytesPerPixel();
    return {p[0], p[1], p[2], image.bytesPerPixel() == 4 ? p[3] : 255};
}

// 64-bit FNV-1a over the pixels from the top row down, blue, green, red and
// (at 4 bytes per pixel) alpha; row padding is left out.
inline std::uint64_t pixelHash(const Image& image) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    const int bpp = image.bytesPerPixel();
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* p = image.row(y);
        for (int i = 0; i < image.width * bpp; ++i) hash = (hash ^ p[i]) * 0x100000001b3u;
    }
    return hash;
}

inline std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::filesystem::path pngSuiteDir() {
    return std::filesystem::path(TESSARY_FIXTURES_DIR) / "pngsuite";
}

// A fresh file under the build tree, for tests that need a path.
inline std::filesystem::path scratchFile(const std::string& name,
                                         const std::vector<std::uint8_t>& bytes) {
    const auto dir = std::filesystem::path(TESSARY_BINARY_DIR) / "reader_scratch";
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// Decodes into slot 0.
class ReaderTest : public ::testing::Test {
protected:
    // The decoded picture, or null.
    const Image* decode(const std::vector<std::uint8_t>& bytes) {
        decodeImageBytes(store, 0, bytes.data(), bytes.size());
        return store.image(0);
    }

    ImageStore store;
};

}  // namespace tessary::testing
