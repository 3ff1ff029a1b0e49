/*
 * Checks that the ending of a path picks the format to save in, with Bmp for whatever isn't
 * recognised.
 */
#include "cli/save_format.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(SaveFormatTest, ExtensionPicksTheFormat) {
    struct Case {
        const char* path;
        ImageFormat format;
    };
    // Case is ignored, but .jpeg isn't known and falls to Bmp. A name that is nothing but .png has
    // no extension, and a dot before the last slash or backslash belongs to a folder.
    const Case cases[] = {
        {"photo.jpg", ImageFormat::Jpeg},
        {"photo.JPG", ImageFormat::Jpeg},
        {"dir/Photo.Png", ImageFormat::Png},
        {"photo.jpeg", ImageFormat::Bmp},
        {"photo.bmp", ImageFormat::Bmp},
        {"photo", ImageFormat::Bmp},
        {"photo.", ImageFormat::Bmp},
        {"dir/.png", ImageFormat::Bmp},
        {".png", ImageFormat::Bmp},
        {"dir\\.png", ImageFormat::Bmp},
        {"pics.jpg/photo", ImageFormat::Bmp},
        {"pics.jpg\\photo", ImageFormat::Bmp},
        {"photo.png x", ImageFormat::Bmp},
        {"my photo.png", ImageFormat::Png},
        {"photo.png\"", ImageFormat::Png},
        {"a.b.jpg", ImageFormat::Jpeg},
        {"x.png", ImageFormat::Png},
    };
    for (const Case& c : cases) EXPECT_EQ(saveFormatFor(c.path), c.format) << c.path;
}

}  // namespace
}  // namespace tessary
