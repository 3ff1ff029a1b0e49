/*
 * Tests the main window from outside: its layout and menus, keys, wheel, pointer, file drops,
 * closing, zooming and scrolling. Most tests call startWindow, queue file names in openAnswers,
 * trigger CmdOpen and then compare the shell's state and the canvas's pixels with values worked
 * out from positionColour. The shell and the picture count in device pixels while Qt's widgets and
 * events use logical ones, so helpers convert between them. The final test replays random events
 * and checks that piecemeal repainting gives the same image as one full redraw.
 */
#include "tests/app/qt/main_window_test.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QBackingStore>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>

#include "app/commands/command_ids.h"
#include "tests/app/shell/fake_platform.h"

namespace tessary {

namespace {

// Reads the canvas's own image at a device pixel and returns it as a Color, the type
// positionColour gives.
Color frameColourAt(const ImageCanvas& canvas, int x, int y) {
    const QRgb pixel = canvas.frame().pixel(x, y);
    return rgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

// A menu entry reduced to its text and kind, so that a whole menu can be compared with a list
// written out in the test.
struct MenuRow {
    QString text;
    int id;  // -1 for a separator, -2 for a submenu
};

QList<MenuRow> rowsOf(const QMenu* menu) {
    QList<MenuRow> rows;
    for (const QAction* entry : menu->actions()) {
        // Separators are sorted out first, then submenus; only what is left is asked for its
        // command id, since neither of the others stands for a command.
        const int id = entry->isSeparator() ? -1 : entry->menu() ? -2 : entry->data().toInt();
        rows.push_back({entry->text(), id});
    }
    return rows;
}

// QList compares its elements with this, which is what lets QCOMPARE take two lists of rows.
bool operator==(const MenuRow& a, const MenuRow& b) { return a.text == b.text && a.id == b.id; }

// Looks among the menu's direct entries only and returns null when no submenu has the title.
QMenu* submenu(const QMenu* menu, const QString& title) {
    for (QAction* entry : menu->actions())
        if (entry->menu() && entry->text() == title) return entry->menu();
    return nullptr;
}

// Sends the turn straight to the middle of the given widget. If that widget leaves the event
// unaccepted, Qt passes it on to its parents, as it would a real one.
void sendWheel(QWidget* target, QPoint angleDelta) {
    const QPointF at(target->width() / 2, target->height() / 2);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// Drags a list of files onto the canvas and drops them, as a file manager
// would: enter, then drop, each with the actions the source offers.
bool dropOn(QWidget* canvas, const QList<QUrl>& urls, Qt::DropActions offered) {
    QMimeData data;
    data.setUrls(urls);
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &enter);
    // A real drag that is refused on entering never gets to the drop, so neither does this one.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &drop);
    // The drop must be answered as a copy. The source of a drag may delete its file after a move.
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

}  // namespace

void MainWindowTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    window_ = std::make_unique<ScriptedWindow>();
}

// The window goes first, then the folder with the files it opened.
void MainWindowTest::cleanup() {
    window_.reset();
    folder_.reset();
}

// Writes BMP data whatever the name ends in; the shortcut test uses this to get a .png file that
// isn't yet a PNG.
std::string MainWindowTest::writePicture(const char* name, int width, int height) {
    const std::string path = folder_->filePath(name).toStdString();
    writeBmp(path, width, height, positionColour);
    return path;
}

// Starts without a picture. The window has to be active before keys are sent, as its shortcuts
// don't fire otherwise.
void MainWindowTest::startWindow() {
    window_->startUp(std::nullopt);
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void MainWindowTest::startsWithTheTitleAWhiteCanvasAndNoSizeInTheTitle() {
    startWindow();
    // The block size joins the title once the wheel has changed it, as the wheel test shows.
    QCOMPARE(window_->windowTitle(), QString("Tessary 0.9a"));
    ImageCanvas* canvas = window_->canvas();
    const qreal ratio = canvas->devicePixelRatioF();
    // Without a picture the canvas measures 640 by 480 device pixels, so the logical size is
    // scaled before it is compared.
    QCOMPARE(qRound(canvas->width() * ratio), 640);
    QCOMPARE(qRound(canvas->height() * ratio), 480);
    // The canvas lies right below the menu bar and fills the rest of the window.
    QCOMPARE(canvas->geometry().topLeft(), QPoint(0, window_->menuBar()->height()));
    QCOMPARE(window_->height(), window_->menuBar()->height() + canvas->height());
    QCOMPARE(window_->width(), canvas->width());
    // grab() goes through the widget's painting, so this checks what would be drawn and not just
    // the canvas's stored frame.
    const QImage shown = canvas->grab().toImage();
    QCOMPARE(shown.pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(shown.pixel(shown.width() - 1, shown.height() - 1), qRgb(255, 255, 255));
    // The user can't resize the window: it has one size only.
    QCOMPARE(window_->minimumSize(), window_->maximumSize());
}

void MainWindowTest::menuTreeHasItsLabelsIdsAndOrder() {
    startWindow();
    const QList<QAction*> titles = window_->menuBar()->actions();
    QCOMPARE(titles.size(), 4);
    QCOMPARE(titles[0]->text(), QString("File"));
    QCOMPARE(titles[1]->text(), QString("Image"));
    QCOMPARE(titles[2]->text(), QString("Edit"));
    QCOMPARE(titles[3]->text(), QString("View"));

    // The text after the tab is the shortcut shown at the entry's right, and is part of what is
    // compared.
    const QList<MenuRow> file = {{"Open...\tCtrl+O", CmdOpen},
                                 {"Save\tCtrl+S", CmdSave},
                                 {"Save As...\tCtrl+Shift+S", CmdSaveAs},
                                 {"", -1},
                                 {"Quit\tCtrl+Q", CmdQuit}};
    QCOMPARE(rowsOf(titles[0]->menu()), file);
    const QMenu* image = titles[1]->menu();
    QCOMPARE(rowsOf(image), (QList<MenuRow>{{"Gray", -2},
                                            {"Tessary", -2},
                                            {"Cover", CmdCoverArea},
                                            {"", -1},
                                            {"Find faces", CmdFindFaces},
                                            {"Find text...", CmdFindText},
                                            {"", -1},
                                            {"Erase\tE", CmdEraseArea},
                                            {"", -1},
                                            {"Brush\tB", CmdBrushShape},
                                            {"Rectangle\tR", CmdRectangleShape}}));
    // Both submenus have the same two labels, so only the command ids tell them apart.
    QCOMPARE(rowsOf(submenu(image, "Gray")),
             (QList<MenuRow>{{"All", CmdGrayAll}, {"Area", CmdGrayArea}}));
    QCOMPARE(rowsOf(submenu(image, "Tessary")),
             (QList<MenuRow>{{"All", CmdMosaicAll}, {"Area", CmdMosaicArea}}));

    // Walks the ids as numbers, so each one from CmdOpen to CmdGrayArea must have an action. The
    // two area entries alone can be checked, and Mosaic is the one marked at the start.
    for (int id = CmdOpen; id <= CmdGrayArea; ++id) {
        const bool areaEntry = id == CmdMosaicArea || id == CmdGrayArea;
        QCOMPARE(window_->action(id)->isCheckable(), areaEntry);
        QCOMPARE(window_->action(id)->isChecked(), id == CmdMosaicArea);
    }
}

// R, E and B are the window's own keys, kept without a picture; the pointer
// over the canvas shows the rectangle shape as a cross.
void MainWindowTest::shapeAndEraseKeysActWithoutAPicture() {
    startWindow();
    QTest::keyClick(window_.get(), Qt::Key_R);
    QCOMPARE(window_->shell().state.shape, AreaShape::Rectangle);
    QCOMPARE(window_->canvas()->cursor().shape(), Qt::CrossCursor);
    QTest::keyClick(window_.get(), Qt::Key_E);
    QCOMPARE(window_->shell().state.areaTool, AreaTool::Erase);
    QTest::keyClick(window_.get(), Qt::Key_B);
    QCOMPARE(window_->shell().state.shape, AreaShape::Brush);
    QCOMPARE(window_->canvas()->cursor().shape(), Qt::ArrowCursor);
    // Going back to the brush leaves Erase in force: the shape and the tool are chosen
    // independently.
    QCOMPARE(window_->shell().state.areaTool, AreaTool::Erase);
}

void MainWindowTest::areaEntriesMoveTheCheckMark() {
    startWindow();
    window_->action(CmdGrayArea)->trigger();
    QCOMPARE(window_->shell().state.areaTool, AreaTool::Gray);
    QVERIFY(window_->action(CmdGrayArea)->isChecked());
    QVERIFY(!window_->action(CmdMosaicArea)->isChecked());
    // Choosing the entry that is already checked keeps it checked.
    window_->action(CmdGrayArea)->trigger();
    // On its own, a checkable QAction flips its mark whenever it is triggered, which would have
    // cleared it here.
    QVERIFY(window_->action(CmdGrayArea)->isChecked());
    window_->action(CmdMosaicArea)->trigger();
    QCOMPARE(window_->shell().state.areaTool, AreaTool::Mosaic);
    QVERIFY(window_->action(CmdMosaicArea)->isChecked());
    QVERIFY(!window_->action(CmdGrayArea)->isChecked());
}

void MainWindowTest::contextMenuChoosesEveryAreaTool() {
    startWindow();
    // The context menu's Area section as a right-click opens it: its
    // entries and their marks.
    auto openContextMenu = [this] {
        const QPoint inside(10, 10);
        QContextMenuEvent click(QContextMenuEvent::Mouse, inside,
                                window_->canvas()->mapToGlobal(inside));
        QApplication::sendEvent(window_->canvas(), &click);
        QMenu* menu = window_->contextMenu();
        QList<QPair<QString, bool>> rows;
        // Skips entries until the one named Area, then takes everything behind it, as rows is no
        // longer empty. Without a menu the list stays empty, so the comparison fails instead of
        // reading through a null pointer.
        for (QAction* entry : menu ? menu->actions() : QList<QAction*>())
            if (!rows.isEmpty() || entry->text() == "Area")
                rows.append({entry->text(), entry->isChecked()});
        return rows;
    };
    // Needs the menu that openContextMenu left open, and closes it after the choice.
    auto choose = [this](const QString& label) {
        for (QAction* entry : window_->contextMenu()->actions())
            if (entry->text() == label) entry->trigger();
        window_->contextMenu()->hide();
    };
    using Rows = QList<QPair<QString, bool>>;
    QCOMPARE(openContextMenu(),
             (Rows{{"Area", false}, {"Mosaic", true}, {"Gray", false}, {"Cover", false}}));
    choose("Cover");
    QCOMPARE(window_->shell().state.areaTool, AreaTool::Cover);
    // With Cover chosen, neither Area entry keeps the mark.
    QVERIFY(!window_->action(CmdMosaicArea)->isChecked());
    QVERIFY(!window_->action(CmdGrayArea)->isChecked());
    QCOMPARE(openContextMenu(),
             (Rows{{"Area", false}, {"Mosaic", false}, {"Gray", false}, {"Cover", true}}));
    choose("Gray");
    QVERIFY(window_->action(CmdGrayArea)->isChecked());
    // The tool is changed from the menu bar this time, so the context menu's mark has to follow
    // the shell's state and not the last entry chosen there.
    window_->action(CmdMosaicArea)->trigger();
    QCOMPARE(openContextMenu(),
             (Rows{{"Area", false}, {"Mosaic", true}, {"Gray", false}, {"Cover", false}}));
    // Nothing was chosen after the last opening, so the menu is still up and has to be closed
    // here.
    window_->contextMenu()->hide();
}

// Each row names a key pressed with Ctrl and the command whose effect the test then looks for.
void MainWindowTest::shortcutsDeliverTheirMenuCommands_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("commandId");
    QTest::newRow("Ctrl+Q quits") << int(Qt::Key_Q) << int(CmdQuit);
    QTest::newRow("Ctrl+O opens") << int(Qt::Key_O) << int(CmdOpen);
    QTest::newRow("Ctrl+S saves") << int(Qt::Key_S) << int(CmdSave);
}

void MainWindowTest::shortcutsDeliverTheirMenuCommands() {
    QFETCH(int, key);
    QFETCH(int, commandId);
    startWindow();
    const QList<QShortcut*> shortcuts = window_->findChildren<QShortcut*>();
    // The count and the order are both fixed here. The view's keys work without QShortcut objects,
    // and another test checks that there are still three after zooming.
    QCOMPARE(shortcuts.size(), 3);
    QCOMPARE(shortcuts[0]->key(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QCOMPARE(shortcuts[1]->key(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(shortcuts[2]->key(), QKeySequence(Qt::CTRL | Qt::Key_S));

    // Saving is seen in the file: a .png name makes a BMP file a PNG one.
    const std::string path = writePicture("shot.png", 6, 4);
    window_->openAnswers = {path};
    // In the save row this first press comes with no picture open, and the check at the end
    // expects no error from it.
    QTest::keyClick(window_.get(), Qt::Key(key), Qt::ControlModifier);
    // Noted before the save branch opens the file itself; read later, it would be true for that
    // row too.
    const bool opened = window_->shell().state.currentPath == path;
    if (commandId == CmdSave) {
        window_->action(CmdOpen)->trigger();
        QTest::keyClick(window_.get(), Qt::Key(key), Qt::ControlModifier);
        QFile saved(QString::fromStdString(path));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The file was written as BMP, so a PNG signature can only come from the save.
        QCOMPARE(saved.read(4), QByteArray("\x89PNG"));
    }
    QCOMPARE(opened, commandId == CmdOpen);
    QCOMPARE(window_->quits, commandId == CmdQuit ? 1 : 0);
    QVERIFY(window_->errors.empty());
}

// Opening has to shrink the window from its empty 640 by 480 to the picture's size, without
// scaling a pixel.
void MainWindowTest::openingFitsTheWindowBelowTheMenuBarPixelForPixel() {
    startWindow();
    const std::string path = writePicture("photo.bmp", 300, 200);
    window_->openAnswers = {path};
    window_->action(CmdOpen)->trigger();

    ImageCanvas* canvas = window_->canvas();
    const qreal ratio = canvas->devicePixelRatioF();
    QCOMPARE(window_->shell().state.currentPath, path);
    QCOMPARE(qRound(canvas->width() * ratio), 300);
    QCOMPARE(qRound(canvas->height() * ratio), 200);
    QCOMPARE(window_->height(), window_->menuBar()->height() + canvas->height());
    // As wide as the canvas, or as the menu bar where that is wider.
    QCOMPARE(window_->width(), std::max(canvas->width(), window_->menuBar()->sizeHint().width()));
    // One picture pixel is one device pixel on screen.
    const QImage shown = canvas->grab().toImage();
    QCOMPARE(shown.size(), QSize(300, 200));
    // The points 0 and 1 show up a shift by one pixel, while 199 and 299 are the last row and
    // column.
    for (int y : {0, 1, 100, 199})
        for (int x : {0, 1, 150, 299}) {
            const QRgb pixel = shown.pixel(x, y);
            QCOMPARE(rgb(qRed(pixel), qGreen(pixel), qBlue(pixel)), positionColour(x, y));
        }
}

void MainWindowTest::failedOpenKeepsTheWindow() {
    startWindow();
    const std::string good = writePicture("good.bmp", 50, 40);
    const std::string missing = folder_->filePath("missing.bmp").toStdString();
    // The answers are used up in order: the first open succeeds and the second gets a name that
    // doesn't exist.
    window_->openAnswers = {good, missing};
    window_->action(CmdOpen)->trigger();
    // Taken after the good picture has set the size, so any later change must come from the failed
    // open.
    const QRect geometry = window_->geometry();
    window_->action(CmdOpen)->trigger();
    QCOMPARE(window_->errors, std::vector<std::string>{"can't read " + missing});
    QCOMPARE(window_->geometry(), geometry);
    QCOMPARE(window_->shell().state.currentPath, good);
    // The last pixel of the 50 by 40 picture shows that the canvas still holds it.
    QCOMPARE(frameColourAt(*window_->canvas(), 49, 39), positionColour(49, 39));
}

void MainWindowTest::wheelCountsOnceAnywhereInTheWindow_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("canvas") << "canvas";
    QTest::newRow("menu bar") << "menu bar";
    QTest::newRow("window") << "window";
}

void MainWindowTest::wheelCountsOnceAnywhereInTheWindow() {
    QFETCH(QString, where);
    startWindow();
    // The same turn goes to the canvas, to the menu bar and to the window around them. Since Qt
    // hands unaccepted events up to the parents, handling it at two levels would count one notch
    // twice.
    QWidget* target = where == "canvas"     ? static_cast<QWidget*>(window_->canvas())
                      : where == "menu bar" ? static_cast<QWidget*>(window_->menuBar())
                                            : static_cast<QWidget*>(window_.get());
    // Qt's angleDelta is in 1/120 of a notch, positive away from the user.
    sendWheel(target, QPoint(0, 120));
    // The block size goes from 10 to 9 for one notch away from the user. The turn of -240 below is
    // two notches back, so 9 becomes 11.
    QCOMPARE(window_->shell().state.blockSize, 9);
    QCOMPARE(window_->windowTitle(), QString("Tessary 0.9a,s:9"));
    sendWheel(target, QPoint(0, -240));
    QCOMPARE(window_->shell().state.blockSize, 11);
    // A sideways turn is no block-size step at all.
    sendWheel(target, QPoint(120, 0));
    QCOMPARE(window_->shell().state.blockSize, 11);
    QCOMPARE(window_->windowTitle(), QString("Tessary 0.9a,s:11"));
}

void MainWindowTest::pointerPaintsAndCanLeaveTheCanvasDuringADrag() {
    startWindow();
    window_->action(CmdGrayArea)->trigger();
    window_->openAnswers = {writePicture("drag.bmp", 60, 50)};
    window_->action(CmdOpen)->trigger();
    ImageCanvas* canvas = window_->canvas();
    const qreal ratio = canvas->devicePixelRatioF();
    auto logical = [ratio](int device) {
        return QPoint(qRound(device / ratio), qRound(device / ratio));
    };

    // Records the events the canvas reports, so that the position and buttons it passes on can be
    // checked as well as their effect.
    QSignalSpy reports(canvas, &ImageCanvas::input);
    QTest::mouseMove(canvas, logical(24));
    QVERIFY(!reports.isEmpty());
    const auto moved = reports.last().at(0).value<CanvasEvent>();
    QCOMPARE(moved.mouseX, 24);
    QCOMPARE(moved.buttons, 0);
    // The brush snaps to multiples of the block size: 24 / 10 * 10 is 20.
    QCOMPARE(window_->shell().state.brushX, 20);
    // The brush's frame shows the picture's colours inverted, and (20, 20) is its corner. (21, 21)
    // lies inside the frame and keeps its own colour until something is painted.
    QCOMPARE(frameColourAt(*canvas, 20, 20), inverted(positionColour(20, 20)));
    // No button held: nothing is painted.
    QCOMPARE(frameColourAt(*canvas, 21, 21), positionColour(21, 21));

    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, logical(24));
    const Color painted = frameColourAt(*canvas, 21, 21);
    // Equal red and blue mark the pixel as turned gray.
    QCOMPARE(redOf(painted), blueOf(painted));
    // The pointer stays with the canvas during the drag, even left of it.
    QTest::mouseMove(canvas, QPoint(-2, qRound(44 / ratio)));
    const auto outside = reports.last().at(0).value<CanvasEvent>();
    QVERIFY(outside.mouseX < 0);
    QCOMPARE(outside.buttons, int(LeftButton));
    // The reported position is negative, but the brush stays at the first column.
    QCOMPARE(window_->shell().state.brushX, 0);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(-2, qRound(44 / ratio)));
}

void MainWindowTest::dropOpensTheFirstFileOfferedForCopying() {
    startWindow();
    const std::string first = writePicture("first.bmp", 30, 20);
    const std::string second = writePicture("second.bmp", 40, 20);
    const QList<QUrl> urls = {QUrl::fromLocalFile(QString::fromStdString(first)),
                              QUrl::fromLocalFile(QString::fromStdString(second))};
    // Offered for moving alone, the files are refused, and the empty path shows that nothing was
    // opened.
    QVERIFY(!dropOn(window_->canvas(), urls, Qt::MoveAction));
    QVERIFY(window_->shell().state.currentPath.empty());
    QVERIFY(dropOn(window_->canvas(), urls, Qt::CopyAction | Qt::MoveAction));
    // Both files were dropped and the first one wins. The widths differ, 30 against 40, and (29,
    // 19) is the first picture's last pixel.
    QCOMPARE(window_->shell().state.currentPath, first);
    QCOMPARE(frameColourAt(*window_->canvas(), 29, 19), positionColour(29, 19));
}

void MainWindowTest::dropOfAFolderIsAnUnreadablePath() {
    startWindow();
    const QString folder = folder_->path();
    // The drop itself is accepted; the folder fails only when it is read, with the same message as
    // a missing file.
    QVERIFY(dropOn(window_->canvas(), {QUrl::fromLocalFile(folder)}, Qt::CopyAction));
    QCOMPARE(window_->errors, std::vector<std::string>{"can't read " + folder.toStdString()});
    // This address has no local path, so the message has to name the whole address instead.
    QVERIFY(dropOn(window_->canvas(), {QUrl("https://example.org/a.png")}, Qt::CopyAction));
    QCOMPARE(window_->errors.back(), std::string("can't read https://example.org/a.png"));
}

// The check runs behind the events already waiting: a press whose release
// is among them, as after a long operation, doesn't end the program.
void MainWindowTest::escapeEndsOnlyWhenStillDown() {
    startWindow();
    QTest::keyPress(window_.get(), Qt::Key_Escape);
    QTest::keyRelease(window_.get(), Qt::Key_Escape);
    // The press has left its check waiting. By the time it runs here, the release has been handled
    // and the key counts as up.
    QCoreApplication::processEvents();
    QCOMPARE(window_->quits, 0);

    // The last argument marks the press as an automatic repeat of a held key, which must not end
    // the program.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(window_.get(), &repeat);
    QCoreApplication::processEvents();
    QCOMPARE(window_->quits, 0);

    QTest::keyPress(window_.get(), Qt::Key_Escape);
    // Still 0 straight after the press, because the check waits for the event loop; with the key
    // down it counts one quit on the next pass.
    QCOMPARE(window_->quits, 0);
    QCoreApplication::processEvents();
    QCOMPARE(window_->quits, 1);
}

void MainWindowTest::closeButtonEnds() {
    startWindow();
    window_->openAnswers = {writePicture("kept.bmp", 5, 5)};
    window_->action(CmdOpen)->trigger();
    window_->close();
    // The scripted window counts quits, so the test goes on and can look at what closing left
    // behind.
    QCOMPARE(window_->quits, 1);
    // Closing also gives up the picture that was open.
    QCOMPARE(imageRef(window_->shell().state.images, workImage), nullptr);
}

namespace {

qreal ratioOf(const QWidget* widget) { return widget->devicePixelRatioF(); }

// The canvas's size in device pixels.
QSize deviceSizeOf(const QWidget* canvas) {
    return QSize(qRound(canvas->width() * ratioOf(canvas)), qRound(canvas->height() * ratioOf(canvas)));
}

// A point of the canvas in logical coordinates for a device pixel of it.
QPoint logicalAt(const QWidget* canvas, int x, int y) {
    // The rounding to logical pixels can miss the pixel asked for: at ratio 1.5, 31 becomes 21,
    // which is 31.5 in device pixels.
    return QPoint(qRound(x / ratioOf(canvas)), qRound(y / ratioOf(canvas)));
}

// What the window system was last given of the canvas's viewport: the
// window's backing store, as painted piece by piece; none where the platform
// keeps it elsewhere than in an image.
QImage onScreen(QWidget* window, ImageCanvas* canvas, QSize viewport) {
    QPaintDevice* store = window->backingStore()->paintDevice();
    // A null image tells the caller that the comparison can't be made on this platform.
    if (store->devType() != QInternal::Image) return {};
    // The store covers the whole window, so the canvas's place below the menu bar is added, scaled
    // to device pixels.
    const QPoint at = canvas->mapTo(window, QPoint(0, 0)) * ratioOf(window);
    // copy() detaches the pixels from the live store, and the conversion gives them the same
    // format as the image they are compared with.
    QImage part =
        static_cast<QImage*>(store)->copy(QRect(at, viewport)).convertToFormat(QImage::Format_RGB32);
    part.setDevicePixelRatio(canvas->devicePixelRatioF());
    return part;
}

// A pointer move delivered as it is, whether or not the pointer was there
// already.
void moveOver(QWidget* canvas, QPoint at, Qt::MouseButtons buttons = Qt::NoButton) {
    // A move is caused by no button, so that argument is NoButton; the buttons held meanwhile go
    // in the next one.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), canvas->mapToGlobal(QPointF(at)), Qt::NoButton,
                     buttons, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
}

// A device size as the canvas gets it: whole logical pixels, rounded up.
QSize asShown(const QWidget* canvas, QSize device) {
    // At ratio 2, a height of 27 needs 13.5 logical pixels, gets 14, and so is shown as 28.
    const qreal ratio = ratioOf(canvas);
    return QSize(qRound(std::ceil(device.width() / ratio) * ratio),
                 qRound(std::ceil(device.height() / ratio) * ratio));
}

}  // namespace

// The view's keys leave the menu bar as it is.
void MainWindowTest::zoomKeysResizeTheWindowAndLeaveTheMenuBarAlone() {
    startWindow();
    window_->openAnswers = {writePicture("small.bmp", 60, 40)};
    window_->action(CmdOpen)->trigger();
    ImageCanvas* canvas = window_->canvas();
    struct Step {
        Qt::Key key;
        QSize size;
    };
    // The 60 by 40 picture goes through zooms 2, 3, 2, 1 and 2/3 and back to 1. At 2/3 its height
    // is 26.67, shown as 27. Ctrl with the = key zooms in just as Ctrl with + does.
    const Step steps[] = {{Qt::Key_Equal, {120, 80}}, {Qt::Key_Plus, {180, 120}},
                          {Qt::Key_Minus, {120, 80}}, {Qt::Key_Minus, {60, 40}},
                          {Qt::Key_Minus, {40, 27}},  {Qt::Key_0, {60, 40}}};
    for (const Step& step : steps) {
        QTest::keyClick(window_.get(), step.key, Qt::ControlModifier);
        QCOMPARE(deviceSizeOf(canvas), asShown(canvas, step.size));
        QCOMPARE(window_->height(), window_->menuBar()->height() + canvas->height());
        // Equal limits keep the window at one fixed size, so they have to be moved along with each
        // zoom.
        QCOMPARE(window_->minimumSize(), window_->maximumSize());
    }
    // The largest step at which the whole window fits the available area.
    QTest::keyClick(window_.get(), Qt::Key_9, Qt::ControlModifier);
    QVERIFY(window_->shell().view.zoom().numerator > 1);
    QVERIFY(window_->screen()->availableGeometry().contains(window_->frameGeometry()));
    QCOMPARE(window_->menuBar()->actions().size(), 4);
    // Zooming must not have added shortcut objects to the three for quit, open and save.
    QCOMPARE(window_->findChildren<QShortcut*>().size(), 3);
    // Each picture pixel is a crisp square of device pixels.
    const int zoom = window_->shell().view.zoom().numerator;
    const QImage shown = canvas->frame();
    // Takes the edges of the enlarged pixels. At zoom 4 the columns are 0, 3, 4 and 239, which
    // belong to picture columns 0, 0, 1 and 59.
    for (int y : {0, zoom - 1, 39 * zoom})
        for (int x : {0, zoom - 1, zoom, 59 * zoom + zoom - 1})
            QCOMPARE(frameColourAt(*canvas, x, y), positionColour(x / zoom, y / zoom));
    QCOMPARE(shown.size(), QSize(60 * zoom, 40 * zoom));
}

// The mend for pictures larger than the screen: after the message the window
// opens at the largest zoom at which all of it lies on the available area,
// and the brush paints at floor(position / zoom).
void MainWindowTest::pictureLargerThanTheScreenOpensFittedAndPaintsAtMappedPoints() {
    startWindow();
    const QSize screen = window_->screen()->geometry().size() * ratioOf(window_.get());
    // One pixel wider than the screen is enough to be too large, and half the screen's height
    // leaves the width to decide the zoom.
    const int width = screen.width() + 1, height = screen.height() / 2;
    window_->openAnswers = {writePicture("large.bmp", width, height)};
    window_->action(CmdOpen)->trigger();
    QCOMPARE(window_->errors, std::vector<std::string>{"Can't fit to desktop"});
    const Zoom zoom = window_->shell().view.zoom();
    // The width decides, and the picture fills all the width there is.
    const int room = window_->availableArea().width - window_->windowChrome().width;
    QCOMPARE(zoom, reducedZoom(room, width));
    QCOMPARE(zoomedLength(width, zoom), room);
    QVERIFY(window_->screen()->availableGeometry().contains(window_->frameGeometry()));
    ImageCanvas* canvas = window_->canvas();
    QCOMPARE(deviceSizeOf(canvas),
             asShown(canvas, QSize(zoomedLength(width, zoom), zoomedLength(height, zoom))));

    window_->action(CmdGrayArea)->trigger();
    const QPoint at = logicalAt(canvas, 31, 17);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, at);
    // The click was rounded to a logical point, so its device pixel is worked out from that point
    // again and not taken to be 31.
    const int device = devicePixelOf(at.x(), ratioOf(canvas));
    const int x = pictureCoordinate(device, zoom);
    // The device pixel is first mapped back to the picture and then snapped to the block size of
    // 10, so the brush works in picture coordinates at this zoom too.
    QCOMPARE(window_->shell().state.brushX, x / 10 * 10);
    const Image& picture = *imageRef(window_->shell().state.images, workImage);
    const int y = window_->shell().state.brushY;
    QCOMPARE(y, pictureCoordinate(devicePixelOf(at.y(), ratioOf(canvas)), zoom) / 10 * 10);
    // pointAt takes no picture; it reads the one startDrawing selected, so both reads have to come
    // before stopDrawing.
    startDrawing(imageOutput(window_->shell().state.images, workImage));
    const Color painted = pointAt(x / 10 * 10, y);
    // A hundred pixels to the right is ten blocks away, so this one must have kept its colour.
    const Color beside = pointAt(x / 10 * 10 + 100, y);
    stopDrawing();
    QCOMPARE(redOf(painted), blueOf(painted));
    QCOMPARE(beside, positionColour(x / 10 * 10 + 100, y));
    // Fitting changes only the view; the picture keeps its full width.
    QVERIFY(picture.width == width);
}

void MainWindowTest::zoomedPastTheScreenTheViewScrolls() {
    startWindow();
    const QSize screen = window_->screen()->availableGeometry().size() * ratioOf(window_.get());
    // Half the available width and a third of its height. At zoom 4 that makes twice the width and
    // four thirds of the height, so both scroll bars are needed.
    window_->openAnswers = {writePicture("wide.bmp", screen.width() / 2, screen.height() / 3)};
    window_->action(CmdOpen)->trigger();
    for (int i = 0; i < 3; ++i) QTest::keyClick(window_.get(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(window_->shell().view.zoom(), (Zoom{4, 1}));
    QVERIFY(window_->screen()->availableGeometry().contains(window_->frameGeometry()));
    const auto bars = window_->canvas()->findChildren<QScrollBar*>();
    QCOMPARE(bars.size(), 2);
    for (QScrollBar* bar : bars) QVERIFY(bar->isVisible());

    // A bar moved by the user scrolls the view; a middle drag pans it back.
    QScrollBar* horizontal = bars[0]->orientation() == Qt::Horizontal ? bars[0] : bars[1];
    horizontal->setValue(120);
    QCOMPARE(window_->shell().view.scrollX, 120);
    ImageCanvas* canvas = window_->canvas();
    QTest::mousePress(canvas, Qt::MiddleButton, Qt::NoModifier, logicalAt(canvas, 100, 50));
    moveOver(canvas, logicalAt(canvas, 160, 50), Qt::MiddleButton);
    // Dragging 60 device pixels to the right moves the view as far to the left: at ratio 1, from
    // 120 to 60. The distance is rounded to logical pixels as the events are.
    QCOMPARE(window_->shell().view.scrollX, 120 - qRound(60 / ratioOf(canvas)) * ratioOf(canvas));
    // The bar has to follow a pan, just as the view followed the bar.
    QCOMPARE(horizontal->value(), window_->shell().view.scrollX);
    QTest::mouseRelease(canvas, Qt::MiddleButton, Qt::NoModifier, logicalAt(canvas, 160, 50));
    // The wheel stays the block size.
    sendWheel(canvas, QPoint(0, 120));
    QCOMPARE(window_->shell().state.blockSize, 9);
}

void MainWindowTest::frameLeavesWithThePointer() {
    startWindow();
    window_->openAnswers = {writePicture("leave.bmp", 60, 50)};
    window_->action(CmdOpen)->trigger();
    ImageCanvas* canvas = window_->canvas();
    moveOver(canvas, logicalAt(canvas, 24, 24));
    QCOMPARE(frameColourAt(*canvas, 20, 20), inverted(positionColour(20, 20)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas, &leave);
    // With the pointer gone, the frame's corner shows the picture's own colour again.
    QCOMPARE(frameColourAt(*canvas, 20, 20), positionColour(20, 20));
    // 26 falls in the same block as 24, so the brush hasn't moved since the pointer left. The
    // frame must come back even so.
    moveOver(canvas, logicalAt(canvas, 26, 24));
    QCOMPARE(frameColourAt(*canvas, 20, 20), inverted(positionColour(20, 20)));
}

void MainWindowTest::screenEqualsAFullRedrawAfterRandomStrokes_data() {
    QTest::addColumn<int>("zoomKeys");  // Ctrl+Plus presses, negative for Ctrl+Minus
    // Each row is named after the zoom its key presses reach from 1, so the repainting is tried
    // below, at and above actual size.
    QTest::newRow("1/3") << -4;
    QTest::newRow("2/3") << -1;
    QTest::newRow("1") << 0;
    QTest::newRow("3") << 2;
}

// Each event, undo and redo included, repaints only what it changed; the
// screen, painted piece by piece, must still be what a full redraw shows.
void MainWindowTest::screenEqualsAFullRedrawAfterRandomStrokes() {
    QFETCH(int, zoomKeys);
    startWindow();
    window_->openAnswers = {writePicture("strokes.bmp", 150, 110)};
    window_->action(CmdOpen)->trigger();
    for (int i = 0; i < std::abs(zoomKeys); ++i)
        QTest::keyClick(window_.get(), zoomKeys > 0 ? Qt::Key_Plus : Qt::Key_Minus,
                        Qt::ControlModifier);
    ImageCanvas* canvas = window_->canvas();
    const QSize viewport(window_->shell().view.viewportWidth, window_->shell().view.viewportHeight);
    // A fixed seed repeats the same events on each run with a given C library, so a failure can be
    // reproduced.
    std::srand(3);
    for (int i = 0; i < 60; ++i) {
        // The points run from 10 pixels before the viewport to 9 past its end, so some events fall
        // outside the canvas or across its edge.
        const QPoint at = logicalAt(canvas, std::rand() % (viewport.width() + 20) - 10,
                                    std::rand() % (viewport.height() + 20) - 10);
        // One case in six is a click, one a wheel notch and one a history key; the other three are
        // plain moves, which shift the brush's frame.
        switch (std::rand() % 6) {
        case 0:
            QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, at);
            break;
        case 1:
            sendWheel(canvas, QPoint(0, std::rand() % 2 ? 120 : -120));
            break;
        case 2:
            // Undo comes about twice as often as redo, so the history is walked in both
            // directions.
            QTest::keyClick(window_.get(), std::rand() % 3 ? Qt::Key_Z : Qt::Key_Y,
                            Qt::ControlModifier);
            break;
        default:
            moveOver(canvas, at);
        }
    }
    QImage full(viewport, QImage::Format_RGB32);
    const Shell& shell = window_->shell();
    const CanvasView view = shell.canvasView();
    // The area starts at the scroll position, as renderView works in coordinates of the zoomed
    // picture. The last argument is the row length in pixels, hence bytes divided by 4.
    renderView(shell.canvas, view,
               {view.scrollX, view.scrollY, view.scrollX + viewport.width(),
                view.scrollY + viewport.height()},
               reinterpret_cast<std::uint32_t*>(full.bits()), full.bytesPerLine() / 4);
    // QCOMPARE also compares the device pixel ratios of two images, so they have to be made equal
    // first.
    full.setDevicePixelRatio(canvas->frame().devicePixelRatio());
    // The canvas's frame is checked before the window's store. A failure here means the frame
    // itself is out of date, while one below means that a changed part wasn't repainted on screen.
    QCOMPARE(canvas->frame().copy(QRect(QPoint(0, 0), viewport)), full);
    const QImage shown = onScreen(window_.get(), canvas, viewport);
    if (shown.isNull()) QSKIP("this platform keeps the window's pixels out of reach");
    QCOMPARE(shown, full);
}

}  // namespace tessary
