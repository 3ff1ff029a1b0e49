// A saved picture carries its pixels and nothing else: no camera serial
// number, no place, no comment, no colour profile, and above all no Exif
// thumbnail, which would show the picture as it was before it was edited.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "tests/engine/codecs/exif_bytes.h"
#include "tests/engine/codecs/jpeg_bytes.h"
#include "tests/engine/codecs/write_test_support.h"

namespace tessary {
namespace {

using namespace testing;

const std::string kSerial = "SN-0451-TESSARY";
const std::string kComment = "taken at 12 Acacia Avenue";
const std::string kProfileName = "Private printer profile";
const std::string kAuthor = "Jane Roe, jane@example.org";

void append(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

void putLe(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// A TIFF block as a phone writes it: IFD0 pointing to an Exif IFD with the
// body's serial number and to a GPS IFD with a latitude, and IFD1 holding a
// JPEG thumbnail. Little-endian; offsets count from the block's start.
Bytes cameraTiff() {
    const Bytes thumbnail =
        encodeJpeg(16, 8, JCS_RGB, flatSamples(16, 8, {250, 20, 20}), JCS_YCbCr);
    const std::uint32_t ifd0 = 8, exifIfd = ifd0 + 2 + 3 * 12 + 4, gpsIfd = exifIfd + 2 + 12 + 4,
                        ifd1 = gpsIfd + 2 + 2 * 12 + 4, serial = ifd1 + 2 + 2 * 12 + 4,
                        latitude = serial + std::uint32_t(kSerial.size()) + 1,
                        thumb = latitude + 24;
    Bytes out = {'I', 'I', 42, 0};
    putLe(out, ifd0, 4);
    auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                     std::uint32_t value) {
        putLe(out, tag, 2);
        putLe(out, type, 2);
        putLe(out, count, 4);
        putLe(out, value, 4);
    };
    putLe(out, 3, 2);
    entry(0x0112, 3, 1, 1);        // upright
    entry(0x8769, 4, 1, exifIfd);  // Exif IFD
    entry(0x8825, 4, 1, gpsIfd);   // GPS IFD
    putLe(out, ifd1, 4);
    putLe(out, 1, 2);
    entry(0xA431, 2, std::uint32_t(kSerial.size() + 1), serial);  // body serial number
    putLe(out, 0, 4);
    putLe(out, 2, 2);
    entry(0x0001, 2, 2, 'N');           // north
    entry(0x0002, 5, 3, latitude);      // degrees, minutes, seconds
    putLe(out, 0, 4);
    putLe(out, 2, 2);
    entry(0x0201, 4, 1, thumb);  // thumbnail offset
    entry(0x0202, 4, 1, std::uint32_t(thumbnail.size()));
    putLe(out, 0, 4);
    append(out, kSerial);
    out.push_back(0);
    for (std::uint32_t part : {51u, 1u, 30u, 1u, 2671u, 100u}) putLe(out, part, 4);
    out.insert(out.end(), thumbnail.begin(), thumbnail.end());
    return out;
}

// The start of an ICC profile: header fields a reader looks at, its name.
Bytes iccProfile() {
    Bytes out(128, 0);
    out[3] = 128 + 4 + std::uint8_t(kProfileName.size());
    std::copy_n("mntrRGB XYZ ", 12, out.begin() + 12);
    std::copy_n("acsp", 4, out.begin() + 36);
    putLe(out, 0, 4);  // no tags
    append(out, kProfileName);
    return out;
}

Bytes jpegWithMetadata() {
    Bytes jpeg = encodeJpeg(32, 24, JCS_RGB, flatSamples(32, 24, {90, 140, 200}), JCS_YCbCr);
    Bytes exif = {'E', 'x', 'i', 'f', 0, 0};
    const Bytes tiff = cameraTiff();
    exif.insert(exif.end(), tiff.begin(), tiff.end());
    Bytes icc;
    append(icc, "ICC_PROFILE");
    icc.insert(icc.end(), {0, 1, 1});  // chunk 1 of 1
    const Bytes profile = iccProfile();
    icc.insert(icc.end(), profile.begin(), profile.end());
    Bytes comment;
    append(comment, kComment);
    // Each goes in right after SOI, so the last added comes first.
    return withSegment(withSegment(withSegment(jpeg, comment, 0xFE), icc, 0xE2), exif);
}

Bytes compressed(const Bytes& data) {
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    compress(out.data(), &size, data.data(), uLong(data.size()));
    out.resize(size);
    return out;
}

Bytes chunk(const std::string& type, const Bytes& data) {
    Bytes out;
    for (int shift : {24, 16, 8, 0}) out.push_back(std::uint8_t(data.size() >> shift));
    append(out, type);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(crc32(0, out.data() + 4, 4), data.data(), uInt(data.size()));
    for (int shift : {24, 16, 8, 0}) out.push_back(std::uint8_t(crc >> shift));
    return out;
}

Bytes pngWithMetadata(const std::string& plainPng) {
    Bytes text, ztext, itext, iccp;
    append(text, "Author");
    text.push_back(0);
    append(text, kAuthor);
    append(ztext, "Comment");
    ztext.insert(ztext.end(), {0, 0});
    Bytes note;
    append(note, kComment);
    const Bytes squeezed = compressed(note);
    ztext.insert(ztext.end(), squeezed.begin(), squeezed.end());
    append(itext, "Description");
    itext.insert(itext.end(), {0, 0, 0});  // uncompressed, method 0
    append(itext, "en");
    itext.insert(itext.end(), {0, 0});  // no translated keyword
    append(itext, kSerial);
    append(iccp, "printer");
    iccp.insert(iccp.end(), {0, 0});
    const Bytes profile = compressed(iccProfile());
    iccp.insert(iccp.end(), profile.begin(), profile.end());

    const Bytes plain = readBytes(plainPng);
    const std::size_t afterHeader = 8 + 12 + 13;  // signature and IHDR
    Bytes out(plain.begin(), plain.begin() + long(afterHeader));
    for (const Bytes& c : {chunk("iCCP", iccp), chunk("tEXt", text), chunk("zTXt", ztext),
                           chunk("iTXt", itext), chunk("eXIf", cameraTiff())})
        out.insert(out.end(), c.begin(), c.end());
    out.insert(out.end(), plain.begin() + long(afterHeader), plain.end());
    return out;
}

bool contains(const Bytes& haystack, const std::string& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
           haystack.end();
}

// The markers before the image data: the JFIF header and coding tables only.
void expectBareJpeg(const Bytes& file, const std::string& name) {
    std::vector<int> markers;
    for (std::size_t at = 2; at + 4 <= file.size() && file[at] == 0xFF;) {
        const int marker = file[at + 1];
        markers.push_back(marker);
        if (marker == 0xDA) break;  // start of scan: coded data follows
        at += 2 + (std::size_t(file[at + 2]) << 8 | file[at + 3]);
    }
    ASSERT_FALSE(markers.empty()) << name;
    EXPECT_EQ(markers.back(), 0xDA) << name;
    for (int marker : markers) {
        const bool coding = marker == 0xDB || marker == 0xC4 || marker == 0xDA ||
                            (marker >= 0xC0 && marker <= 0xC2);
        EXPECT_TRUE(coding || marker == 0xE0) << name << ": marker " << std::hex << marker;
    }
}

TEST(SavedMetadataTest, SavedFilesHoldNothingButPixels) {
    ScratchFolder folder;
    {
        ImageStore store = storeWith(patterned(32, 24, 24, 24));
        ASSERT_TRUE(saveImage(store, 0, folder.file("plain.png"), ImageFormat::Png));
    }
    const struct {
        const char* name;
        Bytes bytes;
    } inputs[] = {
        {"JPEG with Exif, ICC profile and comment", jpegWithMetadata()},
        {"PNG with text, Exif and ICC profile", pngWithMetadata(folder.file("plain.png"))},
    };
    const struct {
        const char* name;
        ImageFormat format;
    } outputs[] = {
        {"jpg", ImageFormat::Jpeg}, {"png", ImageFormat::Png}, {"bmp", ImageFormat::Bmp}};

    for (const auto& input : inputs) {
        // What the input carries, so the test can't pass on an empty input.
        ASSERT_TRUE(contains(input.bytes, "Exif") || contains(input.bytes, "eXIf")) << input.name;
        ASSERT_TRUE(contains(input.bytes, kSerial)) << input.name;
        const std::string source = folder.file("source");
        writeBytes(source, input.bytes);
        for (const auto& output : outputs) {
            const std::string name = std::string(input.name) + " saved as " + output.name;
            ImageStore store;
            ASSERT_TRUE(loadImage(store, 0, source)) << name;
            const std::string path = folder.file(std::string("saved.") + output.name);
            ASSERT_TRUE(saveImage(store, 0, path, output.format)) << name;
            const Bytes saved = readBytes(path);
            for (const std::string& secret :
                 {kSerial, kComment, kProfileName, kAuthor, std::string("Exif"),
                  std::string("ICC_PROFILE"), std::string("acsp")})
                EXPECT_FALSE(contains(saved, secret)) << name << " holds " << secret;
            if (output.format == ImageFormat::Jpeg) {
                expectBareJpeg(saved, name);
            } else if (output.format == ImageFormat::Png) {
                EXPECT_EQ(readPng(path).chunks,
                          (std::vector<std::string>{"IHDR", "IDAT", "IEND"}))
                    << name;
            } else {
                // Header, pixel rows and not a byte more.
                EXPECT_EQ(saved.size(), 54u + (32 * 3) * 24) << name;
            }
        }
    }
}

}  // namespace
}  // namespace tessary
