/*
 * Sends menu, close request, canvas input, drop and wheel events into dispatchEvent and checks the
 * effect each had on the shell and the fake platform. What matters here is that an event reaches
 * the right handler and leads to the right number of repaints. Tests that need a picture call
 * openPicture first, which sets the repaint count back to 0, so the numbers expected later count
 * from the opened picture.
 */
#include "app/commands/event_dispatch.h"

#include <gtest/gtest.h>

#include "app/commands/command_ids.h"
#include "tests/app/shell/fake_platform.h"

namespace tessary {
namespace {

class DispatchTest : public ::testing::Test {
protected:
    void openPicture(int width, int height) {
        const std::string path = folder.file("picture.bmp");
        writeBmp(path, width, height, positionColour);
        dispatchEvent(shell, AppEvent::drop({path}));
        // A failed assertion here ends this helper but not the test that called it.
        ASSERT_EQ(shell.state.currentPath, path);
        // The drop has repainted already; later counts leave that out.
        platform.canvasShows = 0;
    }
    FakeShell fake;
    TempFolder folder;
    Shell& shell = fake.shell;
    FakePlatform& platform = fake.platform;
};

TEST_F(DispatchTest, QuitAndCloseRequestShutDownAndFreeThePictures) {
    // Both events shut the shell down, so each gets a new one.
    for (const AppEvent& event : {AppEvent::menu(CmdQuit), AppEvent::closeRequest()}) {
        FakeShell fresh;
        fresh.shell.state.images.put(workImage, *createImage(4, 4, 24));
        dispatchEvent(fresh.shell, event);
        EXPECT_TRUE(fresh.platform.quitCalled);
        EXPECT_EQ(imageRef(fresh.shell.state.images, workImage), nullptr);
    }
}

TEST_F(DispatchTest, OpenCommandAsksTheDialog) {
    dispatchEvent(shell, AppEvent::menu(CmdOpen));
    EXPECT_EQ(platform.openDialogs, 1);
}

TEST_F(DispatchTest, AreaCommandsMoveTheCheckMarkAndRepaintNothing) {
    dispatchEvent(shell, AppEvent::menu(CmdGrayArea));
    EXPECT_EQ(shell.state.areaTool, AreaTool::Gray);
    EXPECT_EQ(platform.checks, (std::map<int, bool>{{CmdMosaicArea, false}, {CmdGrayArea, true}}));
    dispatchEvent(shell, AppEvent::menu(CmdMosaicArea));
    EXPECT_EQ(shell.state.areaTool, AreaTool::Mosaic);
    EXPECT_EQ(platform.checks, (std::map<int, bool>{{CmdMosaicArea, true}, {CmdGrayArea, false}}));
    EXPECT_EQ(platform.canvasShows, 0);
}

TEST_F(DispatchTest, WholePictureCommandsChangeThePictureAndRepaint) {
    openPicture(30, 20);
    dispatchEvent(shell, AppEvent::menu(CmdGrayAll));
    EXPECT_EQ(platform.canvasShows, 1);
    const Color gray = canvasColourAt(shell.canvas, 17, 11);
    EXPECT_EQ(redOf(gray), greenOf(gray));
    EXPECT_EQ(greenOf(gray), blueOf(gray));

    dispatchEvent(shell, AppEvent::menu(CmdMosaicAll));
    EXPECT_EQ(platform.canvasShows, 2);
    // Both pixels lie in the first 10 x 10 block, which the mosaic makes one colour.
    EXPECT_EQ(canvasColourAt(shell.canvas, 0, 0), canvasColourAt(shell.canvas, 9, 9));
}

TEST_F(DispatchTest, WholePictureCommandsRepaintEvenWithoutAPicture) {
    dispatchEvent(shell, AppEvent::menu(CmdGrayAll));
    dispatchEvent(shell, AppEvent::menu(CmdMosaicAll));
    EXPECT_EQ(platform.canvasShows, 2);
}

TEST_F(DispatchTest, UnknownCommandsAndOtherCanvasInputDoNothing) {
    openPicture(30, 20);
    // Valid ids run from 0 to kCommandCount - 1, so the first two lie just outside either end.
    for (int id : {-1, kCommandCount, 13101}) dispatchEvent(shell, AppEvent::menu(id));
    for (CanvasEventKind kind : {CanvasEventKind::MouseEnter, CanvasEventKind::DoubleClick,
                                 CanvasEventKind::Wheel, CanvasEventKind::Other})
        dispatchEvent(shell, AppEvent::canvasInput({kind, 15, 15, LeftButton}));
    EXPECT_EQ(platform.canvasShows, 0);
    EXPECT_EQ(platform.openDialogs, 0);
    EXPECT_FALSE(platform.quitCalled);
    EXPECT_EQ(canvasColourAt(shell.canvas, 15, 15), positionColour(15, 15));
}

TEST_F(DispatchTest, PointerMovesTheFrameAndALeftDragPaints) {
    openPicture(30, 20);
    // (17, 12) rounds down to (10, 10). With the right button held the frame follows but nothing
    // is painted.
    dispatchEvent(shell, AppEvent::canvasInput({CanvasEventKind::MouseMove, 17, 12, RightButton}));
    EXPECT_EQ(shell.state.brushX, 10);
    EXPECT_EQ(shell.state.brushY, 10);
    EXPECT_EQ(platform.canvasShows, 1);
    EXPECT_EQ(canvasColourAt(shell.canvas, 10, 10), inverted(positionColour(10, 10)));
    // Reads the picture itself, since the canvas also carries the frame. It has 3 bytes a pixel,
    // blue first, so 11 * 3 is the blue of pixel 11.
    EXPECT_EQ(imageRef(shell.state.images, workImage)->row(11)[11 * 3],
              blueOf(positionColour(11, 11)));

    dispatchEvent(shell,
                  AppEvent::canvasInput({CanvasEventKind::LeftButtonDown, 3, 4, LeftButton}));
    EXPECT_EQ(platform.canvasShows, 2);
    // Mosaic squares are 10 x 10 pixel blocks: a block is one colour.
    EXPECT_EQ(canvasColourAt(shell.canvas, 1, 1), canvasColourAt(shell.canvas, 8, 8));
}

TEST_F(DispatchTest, DropOpensTheFirstPathOnly) {
    const std::string first = folder.file("first.bmp");
    const std::string second = folder.file("second.bmp");
    writeBmp(first, 6, 5, positionColour);
    writeBmp(second, 9, 9, positionColour);
    // The third path doesn't exist, so the empty error list also shows that it wasn't tried.
    dispatchEvent(shell, AppEvent::drop({first, second, folder.file("none.bmp")}));
    EXPECT_EQ(shell.state.currentPath, first);
    EXPECT_EQ(shell.canvas.width(), 6);
    EXPECT_EQ(platform.canvasShows, 1);
    EXPECT_TRUE(platform.errors.empty());
}

TEST_F(DispatchTest, DroppedFolderIsAnUnreadablePath) {
    const std::string path = folder.file("");
    dispatchEvent(shell, AppEvent::drop({path}));
    EXPECT_EQ(platform.errors, std::vector<std::string>{"can't read " + path});
    EXPECT_TRUE(shell.state.currentPath.empty());
    // A drop without paths adds no message of its own.
    dispatchEvent(shell, AppEvent::drop({}));
    EXPECT_EQ(platform.errors.size(), 1u);
}

TEST_F(DispatchTest, WheelReachesTheBlockSize) {
    // The rotation sits in the upper half of the word; one notch takes the size from 10 to 9.
    dispatchEvent(shell, AppEvent::wheel(std::uint32_t(120) << 16));
    EXPECT_EQ(shell.state.blockSize, 9);
    EXPECT_EQ(platform.title, "Tessary 0.9a,s:9");
}

}  // namespace
}  // namespace tessary
