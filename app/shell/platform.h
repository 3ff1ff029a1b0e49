#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/finding/finder.h"
#include "app/shell/app_state.h"
#include "app/shell/save_dialog.h"
#include "app/view/canvas_view.h"
#include "app/view/screen_geometry.h"

namespace tessary {

struct Image;

// Everything the window's handlers ask of the screen, so that each of them
// runs the same with the real window and with a scripted one in a test.
// Sizes and positions are in device pixels: one picture pixel is one of them.
class Platform {
public:
    virtual ~Platform() = default;

    // The modal open dialog; an empty string when the user cancels.
    virtual std::string chooseFileToOpen() = 0;
    // The modal save dialog, starting as `start` says.
    virtual SaveChoice chooseFileToSave(const SaveDialogStart& start) = 0;
    // A modal message box titled "error" with one OK button and no icon.
    virtual void showError(const std::string& text) = 0;
    // The same box for a file that couldn't be read or written: `text`, then
    // on a line of its own why, where that is known.
    virtual void showFailure(const std::string& text, const std::string& reason) {
        showError(reason.empty() ? text : text + "\n" + reason);
    }
    // A modal message box that tells rather than warns, with one OK button.
    virtual void showNotice(const std::string& text) = 0;
    // A modal question whether to write over the existing file `path`, asked
    // where the save dialog didn't (it added the extension itself); true to
    // replace it. A screen that can't ask replaces nothing.
    virtual bool confirmReplace(const std::string& /*path*/) { return false; }
    // The modal question titled "Restore unsaved picture", `text` above
    // Restore (the default) and Discard; true for Restore. A screen that
    // can't ask restores, which loses nothing.
    virtual bool askToRestore(const std::string& /*text*/) { return true; }
    // The modal dialog of the text search, starting with `last`'s choices;
    // none when the user cancels.
    virtual std::optional<TextRequest> chooseTextSearch(const TextRequest& last) = 0;

    // Puts a copy of `picture` on the clipboard. It may be offered to other
    // programs a little later, but always as it is now.
    virtual void copyPicture(const Image& picture) = 0;
    // The bytes of the picture the clipboard offers, in a format the engine
    // decodes (PNG, BMP or JPEG); none when it offers no picture at all.
    // Bytes that can't be decoded stand for a picture that can't be read.
    virtual std::optional<std::vector<std::uint8_t>> clipboardPicture() = 0;
    // Whether the clipboard offers a picture, without reading it.
    virtual bool clipboardHasPicture() = 0;

    // The whole primary screen, the taskbar's area included.
    virtual ScreenSize desktopSize() = 0;
    // The part of the primary screen a window may cover: less its task bars
    // and docks.
    virtual ScreenRect availableArea() = 0;
    // What the window, with its menu bar, puts around the canvas; the menu
    // bar counts even before it is built.
    virtual WindowChrome windowChrome() = 0;
    // Where the top-left corner of the window's outer frame is now; none
    // where the platform can't tell, as where the compositor places windows.
    virtual std::optional<ScreenPoint> windowPosition() { return std::nullopt; }
    // Puts the top-left corner of the window's outer frame at (x, y).
    virtual void moveWindow(int x, int y) = 0;
    // The canvas, and with it the window's area below the menu bar, becomes
    // width x height.
    virtual void resizeCanvas(int width, int height) = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void setMenuCheck(int commandId, bool checked) = 0;

    // Shows the buffer as `view` says, and puts the pixels `changed` of the
    // zoomed canvas on screen before returning: every repaint is seen at
    // once. Only what is in the viewport need be painted.
    virtual void showCanvas(const CanvasBuffer& canvas, const CanvasView& view,
                            const PixelRect& changed) = 0;
    // The same for several parts of the zoomed canvas at once, such as the
    // scattered tiles an undone stroke changed; they may overlap. A screen
    // that can't repaint them in one go shows the rectangle holding them all.
    virtual void showCanvasParts(const CanvasBuffer& canvas, const CanvasView& view,
                                 const std::vector<PixelRect>& changed) {
        PixelRect all;
        for (const PixelRect& part : changed) all = united(all, part);
        showCanvas(canvas, view, all);
    }

    // Runs `work` on a thread of its own, then what it returns on the event
    // thread, after the events already waiting, unless the program is ending
    // by then. `work` must touch nothing the event thread uses.
    virtual void runInBackground(std::function<std::function<void()>()> work) = 0;
    // The pointer shows that something runs while the window goes on.
    virtual void setBusy(bool busy) = 0;
    // The pointer over the canvas shows which shape a drag hides: a cross
    // for the rectangle. A screen without pointer shapes shows none.
    virtual void showShape(AreaShape /*shape*/) {}

    // Ends the program with exit code 0 once the current handler returns.
    virtual void quit() = 0;
};

}  // namespace tessary
