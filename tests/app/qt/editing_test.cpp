/*
 * Drives undo, redo, copy, paste and Save As through a real window with mouse, key and context
 * menu events, and compares the picture's bytes before and after. A test starts the window,
 * usually through startWithPicture, acts through stroke, rightClick or key clicks, and then reads
 * the shell's state, the window's recorded errors or the clipboard. Points are given in device
 * pixels and turned into logical ones for Qt. init and cleanup give a test its own folder and
 * window, but the clipboard outlives them. The last two tests open the real file dialogs on a
 * plain MainWindow and answer them from a timer.
 */
#include "tests/app/qt/editing_test.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/commands/command_ids.h"
#include "engine/codecs/image_reader.h"
#include "tests/app/qt/menu_entries.h"
#include "tests/app/shell/fake_platform.h"

namespace tessary {

namespace {

using Entry = MenuEntry;

// Also false when no entry has the id, so a negated check passes for a missing entry as well as a
// grey one; the test of the full list is what shows that the entries are there. Separators are
// skipped because their empty data would read as id 0.
bool enabledIn(const QMenu* menu, int commandId) {
    for (const QAction* item : menu->actions())
        if (!item->isSeparator() && item->data().toInt() == commandId) return item->isEnabled();
    return false;
}

// Hands back the menu's own action, so that triggering it runs what a user's choice would run;
// null when no entry has the id.
QAction* entryFor(const QMenu* menu, int commandId) {
    for (QAction* item : menu->actions())
        if (!item->isSeparator() && item->data().toInt() == commandId) return item;
    return nullptr;
}

// Returns a copy, so a snapshot taken before a command keeps its bytes while the command edits the
// picture. Without a picture it is empty.
std::vector<std::uint8_t> pixelsOf(const Shell& shell) {
    const Image* picture = imageRef(shell.state.images, workImage);
    return picture ? std::vector<std::uint8_t>(picture->pixels.begin(), picture->pixels.end())
                   : std::vector<std::uint8_t>{};
}

// Turns a device pixel into the logical point Qt's events take: at ratio 2, (30, 20) becomes (15,
// 10). At a fractional ratio the rounding can land a little beside the pixel asked for.
QPoint logical(const QWidget* widget, int x, int y) {
    const qreal ratio = widget->devicePixelRatioF();
    return QPoint(qRound(x / ratio), qRound(y / ratio));
}

}  // namespace

// Qt Test calls this before every test function, and before each row of a test with data, so no
// edit or recorded error carries over.
void EditingTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    window_ = std::make_unique<ScriptedWindow>();
    // The clipboard belongs to the application and not to the window. A picture left there by an
    // earlier test would turn Paste on where the menu test expects it grey.
    QGuiApplication::clipboard()->clear();
}

// The window goes before the folder with the files it opened. Left to the destructor, the order
// would be the reverse, as folder_ is declared after window_.
void EditingTest::cleanup() {
    window_.reset();
    folder_.reset();
}

// The colours come from positionColour, which the tests call again to learn what a given pixel has
// to look like.
std::string EditingTest::writePicture(const char* name, int width, int height) {
    const std::string path = folder_->filePath(name).toStdString();
    writeBmp(path, width, height, positionColour);
    return path;
}

// Keeps the path in picturePath_, so that a test can check later which file the shell believes it
// is editing.
void EditingTest::startWithPicture(int width, int height) {
    picturePath_ = writePicture("picture.bmp", width, height);
    window_->startUp(picturePath_);
    window_->activateWindow();
    // Key clicks reach the window's shortcuts only while it is active, so the tests depend on this
    // wait. A failed check here leaves this helper, not the test that called it.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

// Paints with the tool and shape in force, from press through one move to release. The tests
// expect a single undo to take the whole of it back.
void EditingTest::stroke(QPoint from, QPoint to) {
    ImageCanvas* canvas = window_->canvas();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, logical(canvas, from.x(), from.y()));
    QTest::mouseMove(canvas, logical(canvas, to.x(), to.y()));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, logical(canvas, to.x(), to.y()));
}

// Leaves the menu closed but still reachable through contextMenu(), so that the callers can read
// its entries and trigger them afterwards.
void EditingTest::rightClick(QPoint at) {
    ImageCanvas* canvas = window_->canvas();
    const QPoint position = logical(canvas, at.x(), at.y());
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, canvas->mapToGlobal(position));
    // sendEvent returns after the canvas has handled the event, so the menu can be looked for on
    // the very next line.
    QApplication::sendEvent(canvas, &event);
    QVERIFY(window_->contextMenu());
    window_->contextMenu()->hide();
}

void EditingTest::contextMenuListsItsEntriesWithTheirShortcuts() {
    startWithPicture(60, 40);
    rightClick({10, 10});
    // Undo, Redo and Paste are expected off because nothing has been edited yet and init emptied
    // the clipboard. Separators and the headings Shape and Area carry -1 in place of a command id.
    const QList<Entry> expected = {
        {"Undo\tCtrl+Z", CmdUndo, false},
        {"Redo\tCtrl+Shift+Z", CmdRedo, false},
        {"", -1, true},
        {"Copy\tCtrl+C", CmdCopy, true},
        {"Paste\tCtrl+V", CmdPaste, false},
        {"Save As...\tCtrl+Shift+S", CmdSaveAs, true},
        {"", -1, true},
        {"Zoom in\tCtrl++", CmdZoomIn, true},
        {"Zoom out\tCtrl+-", CmdZoomOut, true},
        {"Actual size\tCtrl+0", CmdActualSize, true},
        {"Fit to screen\tCtrl+9", CmdFitToScreen, true},
        {"Shape", -1, true},
        {"Brush\tB", CmdBrushShape, true},
        {"Rectangle\tR", CmdRectangleShape, true},
        {"", -1, true},
        {"Erase\tE", CmdEraseArea, true},
        {"", -1, true},
        {"Find faces", CmdFindFaces, true},
        {"Find text...", CmdFindText, true},
        {"Area", -1, true},
        {"Mosaic", CmdMosaicArea, true},
        {"Gray", CmdGrayArea, true},
        {"Cover", CmdCoverArea, true},
    };
    QCOMPARE(entriesOf(window_->contextMenu()), expected);
}

// Takes one window through four states: no picture, a stroke with text on the clipboard, that
// stroke undone with a picture on the clipboard, and an edit the history can't hold. The menu is
// opened anew in each, so the entries read belong to that state.
void EditingTest::contextMenuGreysOutWhatWouldNotAct() {
    window_->startUp(std::nullopt);
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    rightClick({10, 10});
    // The message carries the id, since the failing line alone wouldn't tell which round of the
    // loop it was.
    for (int id : {CmdUndo, CmdRedo, CmdCopy, CmdPaste, CmdSaveAs})
        QVERIFY2(!enabledIn(window_->contextMenu(), id), qPrintable(QString::number(id)));

    window_->openAnswers = {writePicture("a.bmp", 60, 40)};
    window_->action(CmdOpen)->trigger();
    stroke({5, 5}, {30, 20});
    // The clipboard is filled but holds no picture, so this tells a check for pictures from a mere
    // check for content.
    QGuiApplication::clipboard()->setText("not a picture");
    rightClick({10, 10});
    QVERIFY(enabledIn(window_->contextMenu(), CmdUndo));
    QVERIFY(!enabledIn(window_->contextMenu(), CmdRedo));
    QVERIFY(!enabledIn(window_->contextMenu(), CmdPaste));

    // The only stroke moves from the undo side to the redo side, so the two entries are expected
    // to swap.
    QTest::keyClick(window_.get(), Qt::Key_Z, Qt::ControlModifier);
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    rightClick({10, 10});
    QVERIFY(!enabledIn(window_->contextMenu(), CmdUndo));
    QVERIFY(enabledIn(window_->contextMenu(), CmdRedo));
    QVERIFY(enabledIn(window_->contextMenu(), CmdPaste));

    // An edit too large to keep leaves nothing to undo.
    window_->shell().history = EditHistory(workImage, 1000);
    // The new history has dropped the earlier stroke along with its redo step, so Undo could be on
    // below only if this edit had been kept.
    window_->action(CmdGrayAll)->trigger();
    rightClick({10, 10});
    QVERIFY(!enabledIn(window_->contextMenu(), CmdUndo));
    QVERIFY(!enabledIn(window_->contextMenu(), CmdRedo));
}

// Compares whole pictures around the two commands: Undo has to bring back the opened bytes and
// Redo the stroked ones.
void EditingTest::contextMenuEntriesRunTheirCommands() {
    startWithPicture(60, 40);
    const auto opened = pixelsOf(window_->shell());
    stroke({5, 5}, {30, 20});
    const auto stroked = pixelsOf(window_->shell());
    // If the stroke changed nothing, the comparisons below would hold even with entries that do
    // nothing.
    QVERIFY(stroked != opened);
    rightClick({10, 10});
    entryFor(window_->contextMenu(), CmdUndo)->trigger();
    QCOMPARE(pixelsOf(window_->shell()), opened);
    // Opened again after the undo, so that Redo is chosen from a menu that reflects the history as
    // it now stands.
    rightClick({10, 10});
    entryFor(window_->contextMenu(), CmdRedo)->trigger();
    QCOMPARE(pixelsOf(window_->shell()), stroked);
}

// Goes through the same press, move and release as stroke, but with the right button. The history
// is checked besides the pixels, since an edit could be recorded without changing a byte.
void EditingTest::rightButtonNeverPaints() {
    startWithPicture(60, 40);
    const auto opened = pixelsOf(window_->shell());
    ImageCanvas* canvas = window_->canvas();
    QTest::mousePress(canvas, Qt::RightButton, Qt::NoModifier, logical(canvas, 20, 20));
    QTest::mouseMove(canvas, logical(canvas, 40, 30));
    QTest::mouseRelease(canvas, Qt::RightButton, Qt::NoModifier, logical(canvas, 40, 30));
    // These mouse events need not have opened a menu, so the pointer is checked first.
    if (window_->contextMenu()) window_->contextMenu()->hide();
    QCOMPARE(pixelsOf(window_->shell()), opened);
    QVERIFY(!window_->shell().history.canUndo());
}

void EditingTest::undoAndRedoKeysTakeAStrokeBackAndAgain_data() {
    // The keys travel as plain ints, which Qt's test tables know without registration, and are
    // cast back to enums at the key click.
    QTest::addColumn<int>("redoKey");
    QTest::addColumn<int>("redoModifiers");
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier);
}

// Runs once for each redo key. The undo key is the same in both rows.
void EditingTest::undoAndRedoKeysTakeAStrokeBackAndAgain() {
    QFETCH(int, redoKey);
    QFETCH(int, redoModifiers);
    startWithPicture(80, 60);
    const auto opened = pixelsOf(window_->shell());
    stroke({5, 5}, {40, 30});
    const auto stroked = pixelsOf(window_->shell());
    QTest::keyClick(window_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pixelsOf(window_->shell()), opened);
    // The canvas shows it too.
    const QRgb shown = window_->canvas()->frame().pixel(10, 10);
    // The canvas keeps an image of its own in frame(), so comparing the picture's bytes alone
    // wouldn't notice a repaint that was left out.
    QCOMPARE(rgb(qRed(shown), qGreen(shown), qBlue(shown)), positionColour(10, 10));
    QTest::keyClick(window_.get(), Qt::Key(redoKey), Qt::KeyboardModifiers(redoModifiers));
    QCOMPARE(pixelsOf(window_->shell()), stroked);
}

// Follows a gray picture to the clipboard and back: the PNG offered is decoded and compared, then
// pasted over a later stroke, and the paste is undone.
void EditingTest::copyOffersThePictureAsPngAndPasteTakesItBack() {
    startWithPicture(70, 50);
    window_->action(CmdGrayAll)->trigger();
    const auto gray = pixelsOf(window_->shell());
    // The spy has to exist before the key is pressed, or an offer made at once would go unseen.
    // The wait below gives the copy up to five seconds.
    QSignalSpy offered(&window_->clipboard(), &PictureClipboard::offered);
    QTest::keyClick(window_.get(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(offered.wait(5000));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    // The order counts: PNG has to be the first format listed, not merely one of them.
    QCOMPARE(data->formats().value(0), QString("image/png"));
    const QByteArray png = data->data("image/png");
    ImageStore decoded;
    // Decoded into a store of its own, so the window's picture can't be overwritten by the copy it
    // is compared with.
    QVERIFY(decodeImageBytes(decoded, 0, reinterpret_cast<const std::uint8_t*>(png.constData()),
                             std::size_t(png.size())));
    const Image& copy = *decoded.image(0);
    const Image& picture = *imageRef(window_->shell().state.images, workImage);
    QCOMPARE(copy.width, picture.width);
    // Goes row by row over width * 3 bytes, so that whatever a row may hold behind its last pixel
    // doesn't count.
    for (int y = 0; y < picture.height; ++y)
        QVERIFY(std::equal(picture.row(y), picture.row(y) + picture.width * 3, copy.row(y)));

    // Paste it back over a stroke: the picture as copied, without a file.
    stroke({5, 5}, {40, 30});
    // The undo after the paste has to land on this state. Gray is both the pasted picture and the
    // state two steps back, so an undo that does nothing or too much is noticed.
    const auto stroked = pixelsOf(window_->shell());
    QTest::keyClick(window_.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pixelsOf(window_->shell()), gray);
    QVERIFY(window_->shell().state.currentPath.empty());
    QVERIFY(window_->errors.empty());
    // The stroked picture it replaced comes back with its file.
    QTest::keyClick(window_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pixelsOf(window_->shell()), stroked);
    QCOMPARE(window_->shell().state.currentPath, picturePath_);
}

// Pastes three kinds of content in turn: a picture in a foreign format, plain text, and damaged
// picture data. The last two have to leave the 9 by 7 picture from the first in place.
void EditingTest::pasteTakesOtherPictureFormatsQtReads() {
    startWithPicture(20, 20);
    QImage picture(9, 7, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    // Offered only as a format the engine doesn't read itself.
    auto* data = new QMimeData;
    QByteArray ppm;
    {
        // The buffer writes into ppm and is gone at the end of this block, before the bytes are
        // handed on.
        QBuffer buffer(&ppm);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PPM"));
    }
    data->setData("image/x-portable-pixmap", ppm);
    data->setImageData(picture);
    // The clipboard takes ownership of the data object, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keyClick(window_.get(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(window_->errors.empty());
    const Image& pasted = *imageRef(window_->shell().state.images, workImage);
    QCOMPARE(int(pasted.width), 9);
    // This is the second byte of row 3's first pixel. Green is the middle channel, so 200 is
    // expected whether red or blue is stored first.
    QCOMPARE(int(pasted.row(3)[1]), 200);

    // Text alone is no picture: nothing happens.
    QGuiApplication::clipboard()->setText("words");
    QTest::keyClick(window_.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(int(imageRef(window_->shell().state.images, workImage)->width), 9);
    QVERIFY(window_->errors.empty());

    // Picture bytes that don't decode are refused with the usual box.
    auto* broken = new QMimeData;
    // Begins as a PNG file does, but what follows isn't one, so the format is recognised and the
    // failure comes from decoding.
    broken->setData("image/png", "\x89PNG broken");
    QGuiApplication::clipboard()->setMimeData(broken);
    QTest::keyClick(window_.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(window_->errors, std::vector<std::string>{"can't read clipboard"});
    QCOMPARE(int(imageRef(window_->shell().state.images, workImage)->width), 9);
}

void EditingTest::saveAsKeyAsksForANameStartingBesideTheFile() {
    startWithPicture(30, 20);
    const std::string copy = folder_->filePath("copy").toStdString();
    // The answer has no ending. Although the opened file is a .bmp, the name saved has .png added,
    // and the shell's path moves to the new file.
    window_->saveAnswers = {copy};
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window_->saveFolders, std::vector<std::string>{folder_->path().toStdString()});
    QCOMPARE(window_->shell().state.currentPath, copy + ".png");
    QFile saved(QString::fromStdString(copy + ".png"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The first four bytes of a PNG file show that the contents were converted and not just the
    // name.
    QCOMPARE(saved.read(4), QByteArray("\x89PNG"));
}

// The dialog itself: started from a timer, read while it is open, then closed.
void EditingTest::openDialogOffersAllPictureNamesThenAllFiles() {
    // A plain MainWindow, because a ScriptedWindow answers from its lists and wouldn't bring up
    // the dialog.
    MainWindow window;
    window.startUp(std::nullopt);
    QStringList filters;
    QString selected;
    QString title;
    // chooseFileToOpen doesn't return until its dialog is closed. The timer is set beforehand and
    // fires inside the dialog's own event loop, where it reads the dialog and closes it.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                filters = dialog->nameFilters();
                selected = dialog->selectedNameFilter();
                title = dialog->windowTitle();
                dialog->reject();
            }
    });
    // A cancelled dialog gives an empty name, which is how a caller tells it from a choice.
    QCOMPARE(window.chooseFileToOpen(), std::string());
    QCOMPARE(title, QString("Please choose file to load"));
    QCOMPARE(filters, (QStringList{"Image files (*.bmp *.jpg *.png *.jpeg *.jpe *.ico *.cur "
                                   "*.heic *.heif *.avif *.webp *.tif *.tiff *.gif)",
                                   "All files (*)"}));
    QCOMPARE(selected, filters.value(0));

    // A single-shot timer fires once, so the save dialog needs another.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                filters = dialog->nameFilters();
                title = dialog->windowTitle();
                dialog->reject();
            }
    });
    QCOMPARE(window.chooseFileToSave({folder_->path().toStdString(), {}}).path, std::string());
    QCOMPARE(title, QString("Save picture as"));
    QCOMPARE(filters, (QStringList{"PNG (*.png)", "JPEG (*.jpg)", "BMP (*.bmp)", "WebP (*.webp)",
                                   "TIFF (*.tif *.tiff)", "HEIC (*.heic *.heif)", "AVIF (*.avif)"}));
}

// The save dialog starts at the picture's file with its type chosen, and
// hands back the type chosen with the name.
void EditingTest::saveDialogStartsAtThePictureWithItsType() {
    MainWindow window;
    window.startUp(std::nullopt);
    // The temporary folder may be reached through a symbolic link, as on macOS where /var leads to
    // /private/var. Both sides are resolved so that they compare equal.
    const QString folder = QDir(folder_->path()).canonicalPath();
    QString directory, name, filter;
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                directory = dialog->directory().canonicalPath();
                name = dialog->selectedFiles().value(0);
                filter = dialog->selectedNameFilter();
                // Changes the type and the name together, so the result can't come from what the
                // dialog was given at the start.
                dialog->selectNameFilter("BMP (*.bmp)");
                dialog->selectFile(folder + "/copy");
                // QFileDialog makes accept protected while it is public in QDialog. The call is
                // virtual, so the file dialog's own version still runs.
                static_cast<QDialog*>(dialog)->accept();
            }
    });
    const SaveChoice choice =
        window.chooseFileToSave({folder.toStdString(), "holiday.jpeg", ImageFormat::Jpeg});
    QCOMPARE(directory, folder);
    QCOMPARE(name, folder + "/holiday.jpeg");
    // The name ends in .jpeg, which this filter doesn't list, so the filter has to be picked by
    // the format passed in.
    QCOMPARE(filter, QString("JPEG (*.jpg)"));
    // The path comes back as typed, without an ending, so here only choice.format tells that BMP
    // was chosen.
    QCOMPARE(choice.path, (folder + "/copy").toStdString());
    QVERIFY(choice.format == ImageFormat::Bmp);
}

}  // namespace tessary
