#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/command_ids.h"
#include "app/commands/event_dispatch.h"
#include "app/view/canvas_view.h"
#include "tests/app/shell/fake_platform.h"

namespace tessary {

// A fake screen that keeps what it was shown, piece by piece, as the real
// one does: each show paints only the changed part of the viewport.
struct ScreenPlatform : FakePlatform {
    std::vector<std::uint32_t> screen;
    CanvasView last;
    int partShows = 0;

    void showCanvas(const CanvasBuffer& canvas, const CanvasView& view,
                    const PixelRect& changed) override {
        FakePlatform::showCanvas(canvas, view, changed);
        paint(canvas, view, {changed});
    }
    void showCanvasParts(const CanvasBuffer& canvas, const CanvasView& view,
                         const std::vector<PixelRect>& changed) override {
        ++partShows;
        paint(canvas, view, changed);
    }

    void paint(const CanvasBuffer& canvas, const CanvasView& view,
               const std::vector<PixelRect>& changed) {
        const PixelRect visible{view.scrollX, view.scrollY, view.scrollX + view.viewportWidth,
                                view.scrollY + view.viewportHeight};
        const bool moved = view.zoom != last.zoom || view.scrollX != last.scrollX ||
                           view.scrollY != last.scrollY ||
                           view.viewportWidth != last.viewportWidth ||
                           view.viewportHeight != last.viewportHeight;
        last = view;
        if (moved) {
            // The view moved under the screen: only a whole repaint is right.
            screen.assign(std::size_t(view.viewportWidth * view.viewportHeight), 0);
            ASSERT_EQ(changed.size(), 1u);
            EXPECT_TRUE(changed[0].left <= visible.left && changed[0].top <= visible.top &&
                        changed[0].right >= visible.right &&
                        changed[0].bottom >= visible.bottom);
        }
        for (const PixelRect& each : changed) {
            const PixelRect part{std::max(each.left, visible.left),
                                 std::max(each.top, visible.top),
                                 std::min(each.right, visible.right),
                                 std::min(each.bottom, visible.bottom)};
            if (part.empty()) continue;
            renderView(canvas, view, part,
                       screen.data() + (part.top - view.scrollY) * view.viewportWidth +
                           (part.left - view.scrollX),
                       view.viewportWidth);
        }
    }

    // What a repaint of the whole viewport would show now.
    std::vector<std::uint32_t> fullRedraw(const CanvasBuffer& canvas) const {
        std::vector<std::uint32_t> pixels(std::size_t(last.viewportWidth * last.viewportHeight));
        renderView(canvas, last,
                   {last.scrollX, last.scrollY, last.scrollX + last.viewportWidth,
                    last.scrollY + last.viewportHeight},
                   pixels.data(), last.viewportWidth);
        return pixels;
    }
};

// A shell on that screen, with the steps its tests take: opening a picture
// of positionColour, pointer input in device pixels, commands and zooming.
class ScreenShellTest : public ::testing::Test {
protected:
    void openPicture(int width, int height) {
        const std::string path = folder.file("picture.bmp");
        writeBmp(path, width, height, positionColour);
        dispatchEvent(shell, AppEvent::drop({path}));
        ASSERT_EQ(shell.state.currentPath, path);
    }
    void input(CanvasEventKind kind, int x, int y, int buttons = 0) {
        dispatchEvent(shell, AppEvent::canvasInput({kind, x, y, buttons}));
    }
    void command(int id) { dispatchEvent(shell, AppEvent::menu(id)); }
    void zoomTo(Zoom zoom) {
        command(CmdActualSize);
        while (shell.view.zoom() != zoom)
            command(zoom.numerator > zoom.denominator ? CmdZoomIn : CmdZoomOut);
    }

    ScreenPlatform platform;
    Shell shell{platform};
    TempFolder folder;
};

}  // namespace tessary
