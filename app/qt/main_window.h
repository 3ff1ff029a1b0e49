#pragma once

#include <QMainWindow>
#include <QThreadPool>
#include <array>
#include <map>
#include <optional>
#include <string>

#include "app/commands/app_event.h"
#include "app/commands/command_ids.h"
#include "app/qt/image_canvas.h"
#include "app/qt/picture_clipboard.h"
#include "app/shell/platform.h"
#include "app/shell/shell.h"

class QAction;
class QKeyEvent;
class QMenu;

namespace tessary {

// The one window: a canvas under a menu bar, sized by the program only. It is
// the Qt platform of the shell: every handler runs through dispatchEvent.
class MainWindow : public QMainWindow, public Platform, public CanvasInputHandler {
    Q_OBJECT
public:
    MainWindow();
    // Waits for a search still running, which reads nothing of the window.
    ~MainWindow() override;

    // Centres the window on the primary screen, shows it, opens `picture` if
    // one was named, then accepts drops, builds the menu and shortcuts and
    // offers back the pictures an earlier run kept unsaved. Where the window
    // system places windows itself, the window is shown last, at its final
    // size.
    void startUp(const std::optional<std::string>& picture);

    Shell& shell() { return shell_; }
    ImageCanvas* canvas() const { return canvas_; }
    // The action that runs a command whatever the menus show: the one its
    // keys trigger where they have one of their own, else its menu entry.
    QAction* action(int commandId) const;
    // The canvas's context menu once it has been shown; null before.
    QMenu* contextMenu() const { return contextMenu_; }
    PictureClipboard& clipboard() { return clipboard_; }

    std::string chooseFileToOpen() override;
    SaveChoice chooseFileToSave(const SaveDialogStart& start) override;
    void copyPicture(const Image& picture) override;
    std::optional<std::vector<std::uint8_t>> clipboardPicture() override;
    bool clipboardHasPicture() override;
    void showError(const std::string& text) override;
    bool confirmReplace(const std::string& path) override;
    bool askToRestore(const std::string& text) override;
    void showNotice(const std::string& text) override;
    std::optional<TextRequest> chooseTextSearch(const TextRequest& last) override;
    void runInBackground(std::function<std::function<void()>()> work) override;
    void setBusy(bool busy) override;
    void showShape(AreaShape shape) override;
    ScreenSize desktopSize() override;
    ScreenRect availableArea() override;
    WindowChrome windowChrome() override;
    std::optional<ScreenPoint> windowPosition() override;
    void moveWindow(int x, int y) override;
    void resizeCanvas(int width, int height) override;
    void setTitle(const std::string& title) override;
    void setMenuCheck(int commandId, bool checked) override;
    void showCanvas(const CanvasBuffer& canvas, const CanvasView& view,
                    const PixelRect& changed) override;
    void showCanvasParts(const CanvasBuffer& canvas, const CanvasView& view,
                         const std::vector<PixelRect>& changed) override;
    void quit() override;

    // The pointer's way is the busiest, so the canvas calls this straight.
    void onCanvasInput(const CanvasEvent& event) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Whether the window system lets the program put its window where it
    // wants; a Wayland compositor places every window itself.
    static bool canPlaceWindows();
    void openFirstPictureThenMenus(const std::optional<std::string>& picture);
    void buildMenu();
    // The menu bar's menu at `path` ("Image/Gray"), made with those above it
    // the first time it is asked for.
    QMenu* menuAt(std::map<std::string, QMenu*>& menus, const std::string& path);
    void refreshMenu(QMenu* menu);
    void deliverOnTrigger(QAction* action, int commandId);
    // The menu bar's size with all its menus shown, in logical pixels, its
    // height rounded up to one that is whole in device pixels too; and the
    // size it asks for itself.
    QSize menuBarSize() const;
    QSize menuBarHint() const;
    // The area below the menu bar fitted to the canvas, and the window to both.
    void fitBelowMenuBar();
    // Lays the window out again where it is drawn at another scale than
    // before, and the view with it.
    void followDeviceRatio();
    // Whether an event may be handled now; waits for a copy still taking the
    // picture's pixels first.
    bool readyForInput();
    void dispatch(const AppEvent& event);
    void showContextMenu(const QPoint& globalPosition);
    bool belongsHere(QObject* watched) const;
    // Makes the window active where Qt lost track of it; whether the key
    // was taken for that.
    bool regainActivation(QObject* watched, const QKeyEvent& key);
    void checkEscape();
    // The wheel turned by `rotation` (1/120 notch) with Ctrl held, the
    // pointer at `globalPosition`.
    void zoomByWheel(int rotation, QPointF globalPosition);

    Shell shell_{*this};
    QWidget* belowMenuBar_;
    ImageCanvas* canvas_;
    // The scale the window is laid out for: the one it is drawn at, or is
    // about to be. Whether the window, shown afresh, waits for its scale;
    // whether it went to another screen since.
    qreal laidOutRatio_;
    bool awaitingScale_ = false;
    bool screenChanged_ = false;
    // The size a Wayland compositor recommended for a new window when the
    // program started, in logical pixels, where it told one.
    std::optional<QSize> compositorBounds_;
    // The menu bar's width once it is built, in logical pixels.
    int menuBarWidth_ = 0;
    QMenu* contextMenu_ = nullptr;
    std::array<QAction*, kCommandCount> actions_{};
    PictureClipboard clipboard_;
    // The open dialog always starts where the program was started.
    QString startDirectory_;
    bool escapePending_ = false;
    // What the wheel turned with Ctrl held short of a whole notch.
    int zoomRotation_ = 0;
    bool quitting_ = false;
    // One search at a time; a newer one waits for the one before.
    QThreadPool searches_;
    bool busy_ = false;
};

}  // namespace tessary
