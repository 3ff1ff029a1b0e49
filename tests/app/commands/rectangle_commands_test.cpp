#include "app/commands/rectangle_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands/command_ids.h"
#include "app/commands/event_dispatch.h"
#include "tests/app/shell/fake_platform.h"
#include "tests/app/shell/screen_platform.h"
#include "tools/area_rect.h"

namespace tessary {
namespace {

std::vector<std::uint8_t> bytesOf(const Shell& shell) {
    const Image& picture = *imageRef(shell.state.images, workImage);
    return {picture.pixels.begin(), picture.pixels.end()};
}

// The 300 x 200 picture the tests open with `tool` on `rect`, as tessary-cli's
// --*-rect options apply it.
std::vector<std::uint8_t> openedWith(const PixelRect& rect, AreaTool tool) {
    Image expected = *createImage(300, 200, 24);
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const Color c = positionColour(x, y);
            std::uint8_t* p = expected.row(y) + x * 3;
            p[0] = std::uint8_t(blueOf(c)), p[1] = std::uint8_t(greenOf(c)),
            p[2] = std::uint8_t(redOf(c));
        }
    if (!rect.empty()) applyToRect(expected, rect, tool);
    return {expected.pixels.begin(), expected.pixels.end()};
}

class RectangleCommandsTest : public ScreenShellTest {
protected:
    void SetUp() override { openPicture(300, 200); }

    // A left-button drag in device pixels of the viewport, through `via`.
    void drag(int fromX, int fromY, int toX, int toY, std::vector<std::pair<int, int>> via = {}) {
        input(CanvasEventKind::LeftButtonDown, fromX, fromY, LeftButton);
        via.emplace_back(toX, toY);
        for (const auto& [x, y] : via) {
            input(CanvasEventKind::MouseMove, x, y, LeftButton);
            ASSERT_EQ(platform.screen, platform.fullRedraw(shell.canvas));
        }
        input(CanvasEventKind::LeftButtonUp, toX, toY);
    }
    std::vector<std::uint8_t> bytes() const { return bytesOf(shell); }
};

// Pointer positions in device pixels become the picture pixels under them at
// every zoom (below 1, the first of those a device pixel shows); the
// rectangle holds both the pressed pixel and the released one, whichever way
// it was dragged, and is cut to the picture where the pointer went past it.
TEST_F(RectangleCommandsTest, ADragAppliesTheToolToThePicturePixelsItSpans) {
    const struct {
        const char* name;
        Zoom zoom;
        int fromX, fromY, toX, toY;
        PixelRect expected;
    } cases[] = {
        {"zoom 1, down and right", {1, 1}, 10, 20, 69, 45, {10, 20, 70, 46}},
        {"zoom 1, up and left", {1, 1}, 69, 45, 10, 20, {10, 20, 70, 46}},
        {"zoom 1, down and left", {1, 1}, 69, 20, 10, 45, {10, 20, 70, 46}},
        {"zoom 1, up and right", {1, 1}, 10, 45, 69, 20, {10, 20, 70, 46}},
        {"zoom 1, past the left and top", {1, 1}, 40, 30, -25, -9, {0, 0, 41, 31}},
        {"zoom 1, past the right and bottom", {1, 1}, 250, 150, 700, 500, {250, 150, 300, 200}},
        {"zoom 3, down and right", {3, 1}, 31, 40, 95, 62, {10, 13, 32, 21}},
        {"zoom 3, up and left", {3, 1}, 95, 62, 31, 40, {10, 13, 32, 21}},
        {"zoom 3, past the left", {3, 1}, 31, 40, -7, 44, {0, 13, 11, 15}},
        {"zoom 1/3, down and right", {1, 3}, 5, 7, 20, 30, {15, 21, 61, 91}},
        {"zoom 1/3, up and right", {1, 3}, 5, 30, 20, 7, {15, 21, 61, 91}},
        {"zoom 1/3, past the right", {1, 3}, 90, 10, 140, 12, {270, 30, 300, 37}},
        {"zoom 1/4, down and left", {1, 4}, 40, 5, 3, 30, {12, 20, 161, 121}},
        {"zoom 1/4, past the bottom", {1, 4}, 10, 40, 11, 90, {40, 160, 45, 200}},
    };
    const AreaTool tools[] = {AreaTool::Mosaic, AreaTool::Gray, AreaTool::Cover, AreaTool::Erase};
    const int toolCommands[] = {CmdMosaicArea, CmdGrayArea, CmdCoverArea, CmdEraseArea};
    command(CmdRectangleShape);
    for (std::size_t t = 0; t < std::size(tools); ++t)
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", tool " << int(tools[t]));
            openPicture(300, 200);
            zoomTo(c.zoom);
            command(toolCommands[t]);
            drag(c.fromX, c.fromY, c.toX, c.toY, {{(c.fromX + c.toX) / 2, (c.fromY + c.toY) / 2}});
            EXPECT_EQ(bytes(), openedWith(c.expected, tools[t]));
            EXPECT_EQ(shell.history.undoSteps(), 1u);
            EXPECT_FALSE(shell.view.frame.has_value());
            EXPECT_EQ(platform.screen, platform.fullRedraw(shell.canvas));
            command(CmdUndo);
            EXPECT_EQ(bytes(), openedWith({}, tools[t]));
        }
}

// Each rectangle is one step of the history, however many moves it took; a
// brush stroke under way when R is pressed is a step of its own.
TEST_F(RectangleCommandsTest, EachRectangleIsOneUndoStep) {
    input(CanvasEventKind::LeftButtonDown, 150, 150, LeftButton);
    command(CmdRectangleShape);
    input(CanvasEventKind::MouseMove, 160, 160, LeftButton);
    input(CanvasEventKind::LeftButtonUp, 160, 160);
    ASSERT_EQ(shell.history.undoSteps(), 1u);
    command(CmdUndo);
    drag(10, 10, 60, 50, {{20, 20}, {80, 90}, {30, 70}});
    const auto first = bytes();
    drag(100, 100, 40, 30);
    EXPECT_EQ(shell.history.undoSteps(), 2u);
    command(CmdUndo);
    EXPECT_EQ(bytes(), first);
    command(CmdUndo);
    EXPECT_EQ(bytes(), openedWith({}, AreaTool::Mosaic));
}

// Nothing to hide: a click, a drag back to its pixel, a drag wholly off the
// picture, Escape during the drag, or a release the canvas never reported.
TEST_F(RectangleCommandsTest, WhatSpansNoRectangleChangesNothing) {
    command(CmdRectangleShape);
    const auto opened = bytes();
    drag(40, 40, 40, 40);
    drag(40, 40, 40, 40, {{90, 90}});
    drag(-60, -50, -5, -20);
    drag(310, 20, 400, 90);
    input(CanvasEventKind::LeftButtonDown, 10, 10, LeftButton);
    input(CanvasEventKind::MouseMove, 50, 60, LeftButton);
    EXPECT_TRUE(draggingRectangle(shell));
    command(CmdCancelRectangle);
    EXPECT_FALSE(draggingRectangle(shell));
    EXPECT_FALSE(shell.view.frame.has_value());
    input(CanvasEventKind::MouseMove, 70, 80, LeftButton);
    input(CanvasEventKind::LeftButtonUp, 70, 80);
    input(CanvasEventKind::LeftButtonDown, 10, 10, LeftButton);
    input(CanvasEventKind::MouseMove, 50, 60, LeftButton);
    input(CanvasEventKind::MouseMove, 55, 65, 0);
    EXPECT_FALSE(draggingRectangle(shell));
    EXPECT_EQ(bytes(), opened);
    EXPECT_FALSE(shell.history.canUndo());
    EXPECT_TRUE(platform.errors.empty());
    EXPECT_EQ(platform.screen, platform.fullRedraw(shell.canvas));
}

// A picture that takes the place of the one a drag began on ends the drag:
// no outline from where the old one was pressed, and its release does nothing.
TEST_F(RectangleCommandsTest, AnotherPictureEndsADragUnderWay) {
    command(CmdRectangleShape);
    const std::string path = folder.file("other.bmp");
    writeBmp(path, 300, 200, positionColour);
    input(CanvasEventKind::LeftButtonDown, 10, 10, LeftButton);
    input(CanvasEventKind::MouseMove, 50, 60, LeftButton);
    dispatchEvent(shell, AppEvent::drop({path}));
    EXPECT_FALSE(draggingRectangle(shell));
    input(CanvasEventKind::MouseMove, 80, 90, LeftButton);
    EXPECT_FALSE(shell.view.frame.has_value());
    EXPECT_EQ(platform.screen, platform.fullRedraw(shell.canvas));
    input(CanvasEventKind::LeftButtonUp, 80, 90);
    EXPECT_EQ(bytes(), openedWith({}, AreaTool::Mosaic));
}

// The outline is the rectangle's border inverted, and a move repaints only
// the borders of the old and the new outline.
TEST_F(RectangleCommandsTest, TheOutlineIsTheInvertedBorderRepaintedAlone) {
    command(CmdRectangleShape);
    input(CanvasEventKind::LeftButtonDown, 20, 30, LeftButton);
    input(CanvasEventKind::MouseMove, 120, 90, LeftButton);
    ASSERT_EQ(shell.view.frame, (PixelRect{20, 30, 121, 91}));
    for (const auto& [x, y] : {std::pair{20, 30}, {120, 30}, {20, 90}, {120, 90}, {70, 30}, {20, 60}})
        EXPECT_EQ(canvasColourAt(shell.canvas, x, y), inverted(positionColour(x, y)));
    EXPECT_EQ(canvasColourAt(shell.canvas, 21, 31), positionColour(21, 31));
    const int shows = platform.partShows;
    input(CanvasEventKind::MouseMove, 200, 150, LeftButton);
    EXPECT_EQ(platform.partShows, shows + 1);
    EXPECT_EQ(canvasColourAt(shell.canvas, 120, 60), positionColour(120, 60));
    EXPECT_EQ(canvasColourAt(shell.canvas, 200, 100), inverted(positionColour(200, 100)));
    EXPECT_EQ(platform.screen, platform.fullRedraw(shell.canvas));
    input(CanvasEventKind::LeftButtonUp, 200, 150);
}

// Chosen without a picture, the shape and the tool wait for the next one; the
// brush comes back with B, and its frame with it.
TEST_F(RectangleCommandsTest, ChoicesWithoutAPictureAreKeptForTheNext) {
    ScreenPlatform empty;
    Shell fresh{empty};
    dispatchEvent(fresh, AppEvent::menu(CmdRectangleShape));
    dispatchEvent(fresh, AppEvent::menu(CmdEraseArea));
    dispatchEvent(fresh, AppEvent::canvasInput({CanvasEventKind::LeftButtonDown, 5, 5, LeftButton}));
    EXPECT_FALSE(draggingRectangle(fresh));
    const std::string path = folder.file("next.bmp");
    writeBmp(path, 300, 200, positionColour);
    dispatchEvent(fresh, AppEvent::drop({path}));
    EXPECT_EQ(fresh.state.shape, AreaShape::Rectangle);
    EXPECT_EQ(empty.shownShape, AreaShape::Rectangle);
    EXPECT_EQ(fresh.state.areaTool, AreaTool::Erase);
    dispatchEvent(fresh, AppEvent::canvasInput({CanvasEventKind::LeftButtonDown, 10, 10, LeftButton}));
    dispatchEvent(fresh, AppEvent::canvasInput({CanvasEventKind::MouseMove, 40, 30, LeftButton}));
    dispatchEvent(fresh, AppEvent::canvasInput({CanvasEventKind::LeftButtonUp, 40, 30, 0}));
    EXPECT_EQ(bytesOf(fresh), openedWith({10, 10, 41, 31}, AreaTool::Erase));

    dispatchEvent(fresh, AppEvent::menu(CmdBrushShape));
    EXPECT_EQ(empty.shownShape, AreaShape::Brush);
    dispatchEvent(fresh, AppEvent::canvasInput({CanvasEventKind::MouseMove, 55, 55, 0}));
    EXPECT_EQ(fresh.view.frame, (PixelRect{50, 50, 150, 150}));
}

}  // namespace
}  // namespace tessary
