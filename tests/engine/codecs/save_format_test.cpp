/*
 * Runs a table of paths through extensionOf() and saveFormatFor(), checking both the extension
 * text and the format chosen from it.
 */
#include "engine/codecs/save_format.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

// The extension keeps its letter case, while the format ignores it. Both slash and backslash end a
// folder name, so a full stop in a folder doesn't count, nor does one that starts the file name.
// Surrounding quotes are dropped, and a space after the full stop means no extension. An empty or
// unknown extension falls back to Bmp.
TEST(ExtensionTest, TextAfterTheLastFullStopOfTheLastComponent) {
    struct Case {
        const char* path;
        const char* extension;
        ImageFormat format;
    } const cases[] = {
        {"photo.JPG", "JPG", ImageFormat::Jpeg},
        {"/home/me/photo.jpg", "jpg", ImageFormat::Jpeg},
        {"photo.jpeg", "jpeg", ImageFormat::Jpeg},
        {"photo.JPE", "JPE", ImageFormat::Jpeg},
        {"photo.jpe.bak", "bak", ImageFormat::Bmp},
        {"photo.jpegs", "jpegs", ImageFormat::Bmp},
        {"shot.Png", "Png", ImageFormat::Png},
        {"icon.bmp", "bmp", ImageFormat::Bmp},
        {"archive.tar.png", "png", ImageFormat::Png},
        {"photo", "", ImageFormat::Bmp},
        {".png", "", ImageFormat::Bmp},
        {"dir/.png", "", ImageFormat::Bmp},
        {"C:\\pics\\.png", "", ImageFormat::Bmp},
        {"pics.jpg/photo", "", ImageFormat::Bmp},
        {"pics.jpg\\photo", "", ImageFormat::Bmp},
        {"photo.", "", ImageFormat::Bmp},
        {"my photo.png", "png", ImageFormat::Png},
        {"photo.png copy", "", ImageFormat::Bmp},
        {"\"quoted.png\"", "png", ImageFormat::Png},
        {"", "", ImageFormat::Bmp},
        {"a", "", ImageFormat::Bmp},
        {"web.WebP", "WebP", ImageFormat::Webp},
        {"scan.tif", "tif", ImageFormat::Tiff},
        {"scan.TIFF", "TIFF", ImageFormat::Tiff},
        {"phone.heic", "heic", ImageFormat::Heic},
        {"phone.HEIF", "HEIF", ImageFormat::Heic},
        {"web.avif", "avif", ImageFormat::Avif},
        {"anim.gif", "gif", ImageFormat::Gif},
        {"scan.tiff.bak", "bak", ImageFormat::Bmp},
    };
    // Expectations don't stop the loop, so one run reports every failing path, each named in its
    // message.
    for (const Case& c : cases) {
        EXPECT_EQ(extensionOf(c.path), c.extension) << c.path;
        EXPECT_EQ(saveFormatFor(c.path), c.format) << c.path;
    }
}

}  // namespace
}  // namespace tessary
