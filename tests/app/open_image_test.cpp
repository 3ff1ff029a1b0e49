/*
 * Opens pictures by path and through the open dialog on a fake platform, and checks the window
 * position, zoom, canvas, messages and current path that result. The platform records what it was
 * asked to do and hands out prepared dialog answers, so tests set it up before the open and read
 * it afterwards. After openImageFile the tests redraw the canvas themselves before reading its
 * pixels, whereas openCommand repaints on its own.
 */
#include "app/open_image.h"

#include <gtest/gtest.h>

#include "tests/app/fake_platform.h"

namespace tessary {
namespace {

// Both origins are half of the space left over, truncated toward zero: (1920 - 301) / 2 gives 809.
// They part once the size exceeds the screen by two or more: for 1923 the fitted origin is -3 / 2
// = -1, while the centred one stops at 0.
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fittedOrigin(c.screen, c.size), c.fitted);
        EXPECT_EQ(centredOrigin(c.screen, c.size), c.centred);
    }
}

class OpenImageTest : public ::testing::Test {
protected:
    FakeShell fake;
    TempFolder folder;
    Shell& shell = fake.shell;
    FakePlatform& platform = fake.platform;
};

TEST_F(OpenImageTest, FitsWindowAndCanvasToThePicture) {
    const std::string path = folder.file("photo.bmp");
    writeBmp(path, 300, 200, positionColour);

    openImageFile(shell, path);
    shell.redrawCanvas();

    EXPECT_TRUE(platform.errors.empty());
    EXPECT_EQ(shell.state.currentPath, path);
    // (1920 - 300) / 2, as in the table above; 440 is the same rule for a height of 200 on a
    // screen of 1080.
    EXPECT_EQ(platform.windowX, 810);
    EXPECT_EQ(platform.windowY, 440);
    EXPECT_EQ(platform.canvasWidth, 300);
    EXPECT_EQ(platform.canvasHeight, 200);
    ASSERT_EQ(shell.canvas.width(), 300);
    ASSERT_EQ(shell.canvas.height(), 200);
    // The four corners together show a picture that is flipped, shifted or cut short.
    for (int y : {0, 199})
        for (int x : {0, 299}) EXPECT_EQ(canvasColourAt(shell.canvas, x, y), positionColour(x, y));
}

// A window of the picture's size would reach past the screen, menus and all:
// after the message the picture is shown at the largest zoom step at which
// the whole window fits the available area, centred there.
TEST_F(OpenImageTest, PictureLargerThanTheDesktopWarnsThenOpensAtTheLargestStepThatFits) {
    const std::string path = folder.file("wide.bmp");
    writeBmp(path, 23, 10, positionColour);
    platform.desktop = {20, 40};
    platform.available = {0, 5, 20, 35};  // a task bar along the top
    // The first two values are what the window adds to the picture's width and height. At zoom 1
    // it would be 23 + 2 = 25 wide, too much for the 20 available.
    platform.chrome = {2, 12, 3};

    openImageFile(shell, path);
    shell.redrawCanvas();

    EXPECT_EQ(platform.errors, std::vector<std::string>{"Can't fit to desktop"});
    // At 2/3 the picture takes 16 x 7 device pixels, the window 18 x 19.
    EXPECT_EQ(shell.view.zoom(), (Zoom{2, 3}));
    // Partial pixels count as whole ones: 23 * 2 / 3 = 15.33 becomes 16, and 10 * 2 / 3 = 6.67
    // becomes 7.
    EXPECT_EQ(platform.canvasWidth, 16);
    EXPECT_EQ(platform.canvasHeight, 7);
    EXPECT_EQ(platform.windowX, 1);
    // The 5 moves the window below the task bar: 5 + 8 = 13. Centring on the whole desktop would
    // give 10.
    EXPECT_EQ(platform.windowY, 5 + (35 - 19) / 2);
    EXPECT_EQ(platform.shownView.zoom, (Zoom{2, 3}));
    EXPECT_EQ(platform.shownView.contentWidth, 16);
    EXPECT_EQ(shell.canvas.width(), 23) << "the canvas keeps the picture's pixels";
    EXPECT_EQ(canvasColourAt(shell.canvas, 22, 9), positionColour(22, 9));
    EXPECT_EQ(shell.state.currentPath, path) << "Save must still write over the file";

    // A picture that fits the desktop opens at zoom 1 as ever, even where its
    // window is larger than the available area.
    const std::string fitting = folder.file("fitting.bmp");
    // Exactly the desktop's size, yet with its frame the window takes 22 x 52, more than the 20 x
    // 35 available.
    writeBmp(fitting, 20, 40, positionColour);
    openImageFile(shell, fitting);
    EXPECT_EQ(platform.errors.size(), 1u);
    // The 2/3 of the picture before must not carry over.
    EXPECT_EQ(shell.view.zoom(), (Zoom{1, 1}));
    EXPECT_EQ(platform.canvasWidth, 20);
    EXPECT_EQ(platform.canvasHeight, 40);
    EXPECT_EQ(platform.windowX, 0);
    EXPECT_EQ(platform.windowY, 0);
}

// A failed open shows its message and nothing else changes: the earlier
// picture, the path Save writes to, the window and the canvas.
TEST_F(OpenImageTest, FailedOpenAfterAGoodOneChangesNothing) {
    const std::string good = folder.file("good.bmp");
    writeBmp(good, 30, 20, positionColour);
    const std::string garbage = folder.file("garbage.png");
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before it is opened.
    std::ofstream(garbage) << "not a picture at all";
    openImageFile(shell, good);
    shell.redrawCanvas();

    // A file that isn't there, one that holds no picture, and an empty name in the folder all have
    // to fail alike.
    for (const std::string& bad : {folder.file("missing.bmp"), garbage, folder.file("")}) {
        SCOPED_TRACE(bad);
        platform.errors.clear();
        // A marker that any placement of the window would overwrite.
        platform.windowX = platform.windowY = -1;
        openImageFile(shell, bad);
        shell.redrawCanvas();

        // Comparing the whole list also proves that the message comes just once; hence the
        // clearing at the start of each round.
        EXPECT_EQ(platform.errors, std::vector<std::string>{"can't read " + bad});
        EXPECT_EQ(shell.state.currentPath, good);
        EXPECT_EQ(platform.windowX, -1) << "the window must not move";
        EXPECT_EQ(imageWidth(shell.state.images, workImage), 30);
        EXPECT_EQ(shell.canvas.width(), 30);
        EXPECT_EQ(canvasColourAt(shell.canvas, 29, 19), positionColour(29, 19));
    }
}

TEST_F(OpenImageTest, CancelledDialogOpensAndRepaintsNothing) {
    // An empty answer stands for a cancelled dialog.
    platform.openAnswers = {""};
    openCommand(shell);
    EXPECT_EQ(platform.openDialogs, 1);
    EXPECT_EQ(platform.canvasShows, 0);
    EXPECT_TRUE(platform.errors.empty());
}

TEST_F(OpenImageTest, DialogAnswerIsOpenedAndShown) {
    const std::string typed = folder.file("typed-but-missing.bmp");
    const std::string real = folder.file("real.bmp");
    writeBmp(real, 8, 8, positionColour);
    // Each dialog takes the next answer, so the first command fails and the second succeeds.
    platform.openAnswers = {typed, real};

    openCommand(shell);
    EXPECT_EQ(platform.errors, std::vector<std::string>{"can't read " + typed});
    EXPECT_EQ(platform.canvasShows, 1) << "every open is followed by a repaint";

    openCommand(shell);
    EXPECT_EQ(shell.state.currentPath, real);
    EXPECT_EQ(platform.canvasShows, 2);
    EXPECT_EQ(canvasColourAt(shell.canvas, 7, 7), positionColour(7, 7));
}

TEST_F(OpenImageTest, OpeningTheSameFileAgainReadsItAnew) {
    const std::string path = folder.file("again.bmp");
    writeBmp(path, 4, 4, positionColour);
    openImageFile(shell, path);
    // Another size and a single colour, so a picture kept from the first open would show in both
    // checks.
    writeBmp(path, 5, 3, [](int, int) { return rgb(1, 2, 3); });
    openImageFile(shell, path);
    shell.redrawCanvas();
    EXPECT_EQ(imageWidth(shell.state.images, workImage), 5);
    EXPECT_EQ(canvasColourAt(shell.canvas, 0, 0), rgb(1, 2, 3));
}

}  // namespace
}  // namespace tessary
