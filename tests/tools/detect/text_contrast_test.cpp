/*
 * Checks that text of either polarity becomes dark strokes on a light ground, and that the
 * resulting contrast plane shows where text still waits to be read. A drawn bubble passes through
 * textContrastOf, and unreadParts then searches the result, leaving out boxes handed to it as
 * already read. Evenly spaced rules serve as the counterexample that must not pass for text.
 */
#include "tools/detect/text_contrast.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

// A white page with a coloured bubble (luma `ground`) holding strokes of
// luma `ink`: a lattice of lines two pixels wide, crossing as letters do.
GrayPlane bubble(std::uint8_t page, std::uint8_t ground, std::uint8_t ink) {
    GrayPlane plane;
    plane.width = 200;
    plane.height = 120;
    plane.pixels.assign(std::size_t(plane.width) * plane.height, page);
    for (int y = 30; y < 90; ++y)
        for (int x = 40; x < 160; ++x) plane.row(y)[x] = ground;
    // The lattice spans columns 50 to 149 and rows 45 to 74, at least 10 pixels inside the bubble,
    // so its strokes meet only the ground and not the page.
    for (int y = 45; y < 75; ++y)
        for (int x = 50; x < 150; ++x)
            if (x % 6 < 2 || y % 10 < 2) plane.row(y)[x] = ink;
    return plane;
}

TEST(TextContrastTest, LettersTurnDarkOnWhiteWhateverTheirGround) {
    struct Case {
        const char* name;
        std::uint8_t page, ground, ink;
    } cases[] = {
        {"dark on light", 255, 240, 20},
        {"white on a blue bubble", 255, 110, 255},
        {"white on a green bubble", 255, 142, 255},
        {"light on a dark page", 30, 30, 230},
    };
    for (const Case& c : cases) {
        const GrayPlane contrast = textContrastOf(bubble(c.page, c.ground, c.ink));
        // Row 50 is a stroke row (50 % 10 = 0), while row 53 and column 57 both leave a remainder
        // of 3, which is ground. Row 5 lies 25 rows above the bubble, so even a page of luma 30
        // must come out pure white there.
        EXPECT_LT(contrast.row(50)[54], 64) << c.name << ": a stroke";
        EXPECT_GT(contrast.row(53)[57], 192) << c.name << ": the ground between strokes";
        EXPECT_EQ(contrast.row(5)[5], 255) << c.name << ": the flat page";
    }
}

TEST(TextContrastTest, OnlyWhatLooksLikeTextAndWasNotReadIsReadAgain) {
    const GrayPlane contrast = textContrastOf(bubble(255, 110, 255));
    const std::vector<PixelRect> parts = unreadParts(contrast, 0, contrast.height, {});
    ASSERT_EQ(parts.size(), 1u);
    // The part found may be larger than the lattice but must enclose it.
    EXPECT_LE(parts[0].left, 50);
    EXPECT_LE(parts[0].top, 45);
    EXPECT_GE(parts[0].right, 150);
    EXPECT_GE(parts[0].bottom, 75);
    // The same box given as already read leaves nothing over.
    EXPECT_TRUE(unreadParts(contrast, 0, contrast.height, {{50, 45, 150, 75}}).empty());

    // The rules of a table change down a column only.
    GrayPlane rules;
    rules.width = 200;
    rules.height = 120;
    rules.pixels.assign(std::size_t(rules.width) * rules.height, 255);
    // Five lines one pixel thick run the full width, so no row has a change along it.
    for (int y = 20; y < 120; y += 20)
        for (int x = 0; x < 200; ++x) rules.row(y)[x] = 0;
    EXPECT_TRUE(unreadParts(textContrastOf(rules), 0, rules.height, {}).empty());
}

}  // namespace
}  // namespace tessary
