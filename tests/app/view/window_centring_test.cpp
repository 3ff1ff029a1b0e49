/*
 * Checks the two ways of centring a window on a screen: both halve the space left over, but
 * centredOrigin never goes below 0.
 */
#include "app/view/window_centring.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(WindowPlacementTest, CentringArithmetic) {
    struct Case {
        const char* name;
        int screen, size, fitted, centred;
    } const cases[] = {
        {"smaller", 1920, 300, 810, 810},
        {"odd difference truncates", 1920, 301, 809, 809},
        {"exactly the screen", 1920, 1920, 0, 0},
        {"one pixel too wide: -1/2 truncates to 0", 1920, 1921, 0, 0},
        {"three pixels too wide", 1920, 1923, -1, 0},
        {"much too wide", 1920, 3000, -540, 0},
    };
    // Halves are cut towards zero: 1619 / 2 gives 809, and -3 / 2 gives -1, not -2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fittedOrigin(c.screen, c.size), c.fitted);
        EXPECT_EQ(centredOrigin(c.screen, c.size), c.centred);
    }
}

}  // namespace
}  // namespace tessary
