/*
 * Checks the menu bar by opening its menus with Alt keys and reading what each entry then shows.
 * Each test gets a new window, a new temporary folder and an empty clipboard from init(), then
 * calls startWindow() before sending keys. Opening a menu refreshes its entries, so openWithAlt()
 * comes before any look at enabled or checked states. Pictures go through files in the folder, the
 * clipboard or the shell's state, and entryFor() finds the entries by command id.
 */
#include "tests/app/qt/menu_bar_test.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "app/commands/command_ids.h"
#include "tests/app/qt/menu_entries.h"
#include "tests/app/shell/fake_platform.h"

namespace tessary {

namespace {

using Entry = MenuEntry;

// A command's entry anywhere under `menu`, submenus included.
QAction* entryFor(const QMenu* menu, int commandId) {
    // Depth first: an entry that holds a submenu is searched but never returned itself. Separators
    // are passed over because empty data converts to 0 and could match a command id of 0.
    for (QAction* item : menu->actions()) {
        if (item->menu()) {
            if (QAction* inner = entryFor(item->menu(), commandId)) return inner;
        } else if (!item->isSeparator() && item->data().toInt() == commandId) {
            return item;
        }
    }
    return nullptr;
}

// The marks in the fixed order mosaic, gray, cover, so {false, true, false} means gray. All three
// entries must be somewhere under `image`, as the lookups are dereferenced unchecked.
QList<bool> marksOf(const QMenu* image) {
    return {entryFor(image, CmdMosaicArea)->isChecked(), entryFor(image, CmdGrayArea)->isChecked(),
            entryFor(image, CmdCoverArea)->isChecked()};
}

}  // namespace

void MenuBarTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    window_ = std::make_unique<ScriptedWindow>();
    // The clipboard outlives each window, so a picture left by an earlier test would enable Paste
    // where a test expects it grey.
    QGuiApplication::clipboard()->clear();
}

void MenuBarTest::cleanup() {
    // The window goes first, since deleting the folder object also removes the pictures the window
    // may have opened.
    window_.reset();
    folder_.reset();
}

std::string MenuBarTest::writePicture(const char* name, int width, int height) {
    const std::string path = folder_->filePath(name).toStdString();
    writeBmp(path, width, height, positionColour);
    return path;
}

void MenuBarTest::startWindow() {
    window_->startUp(std::nullopt);
    window_->activateWindow();
    // Shortcuts and Alt keys only reach an active window, and activation may arrive later through
    // the event loop, hence the wait.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

QMenu* MenuBarTest::openWithAlt(Qt::Key letter) {
    QTest::keyClick(window_.get(), letter, Qt::AltModifier);
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Hiding closes the popup without deleting it, so the returned menu can still be read. The
    // result is null when the key opened no menu.
    if (shown) shown->hide();
    return shown;
}

void MenuBarTest::altKeysOpenTheMenusInTheirOrder() {
    startWindow();
    const QList<QAction*> titles = window_->menuBar()->actions();
    const Qt::Key letters[] = {Qt::Key_F, Qt::Key_I, Qt::Key_E, Qt::Key_V};
    // Also guards the indexing of `titles` in the loop below.
    QCOMPARE(titles.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QMenu* shown = openWithAlt(letters[i]);
        QVERIFY2(shown, qPrintable(titles[i]->text()));
        QCOMPARE(shown, titles[i]->menu());
    }
}

void MenuBarTest::editAndViewShowTheirKeysAndGreyOutWhatWouldNotAct() {
    startWindow();
    QCOMPARE(entriesOf(openWithAlt(Qt::Key_E)), (QList<Entry>{{"Undo\tCtrl+Z", CmdUndo, false},
                                                            {"Redo\tCtrl+Shift+Z", CmdRedo, false},
                                                            {"", -1, true},
                                                            {"Copy\tCtrl+C", CmdCopy, false},
                                                            {"Paste\tCtrl+V", CmdPaste, false}}));
    const QList<Entry> view = {{"Zoom in\tCtrl++", CmdZoomIn, false},
                               {"Zoom out\tCtrl+-", CmdZoomOut, false},
                               {"Actual size\tCtrl+0", CmdActualSize, false},
                               {"Fit to screen\tCtrl+9", CmdFitToScreen, false}};
    QCOMPARE(entriesOf(openWithAlt(Qt::Key_V)), view);

    window_->openAnswers = {writePicture("a.bmp", 60, 40)};
    window_->action(CmdOpen)->trigger();
    // Only the enabled flags may change on opening a picture; labels, ids and order are compared
    // against the same list as before.
    QList<Entry> opened = view;
    for (Entry& entry : opened) entry.enabled = true;
    QCOMPARE(entriesOf(openWithAlt(Qt::Key_V)), opened);
}

// Each state the greying tells apart, seen as the menus open. An icon is
// shown and can be copied but neither saved nor searched.
void MenuBarTest::greyedEntriesFollowThePicture() {
    startWindow();
    auto check = [this](const char* state, std::initializer_list<std::pair<int, bool>> expected) {
        // All three menus are opened before any entry is read, so every check sees states
        // refreshed for the current picture. View isn't among them, so its commands can't be
        // checked here.
        QMenu* menus[] = {openWithAlt(Qt::Key_F), openWithAlt(Qt::Key_I), openWithAlt(Qt::Key_E)};
        for (auto [command, enabled] : expected) {
            QAction* entry = nullptr;
            for (QMenu* menu : menus)
                if (!entry && menu) entry = entryFor(menu, command);
            QVERIFY2(entry, state);
            QVERIFY2(entry->isEnabled() == enabled,
                     qPrintable(QString("%1: %2").arg(state).arg(entry->text())));
        }
    };
    // Save and the cover tool stay enabled without a picture, while Save As doesn't.
    check("no picture", {{CmdOpen, true}, {CmdSave, true}, {CmdSaveAs, false},
                         {CmdFindFaces, false}, {CmdFindText, false}, {CmdCoverArea, true},
                         {CmdCopy, false}});

    window_->openAnswers = {writePicture("a.bmp", 60, 40)};
    window_->action(CmdOpen)->trigger();
    check("opened", {{CmdSaveAs, true}, {CmdFindFaces, true}, {CmdFindText, true}, {CmdCopy, true},
                     {CmdUndo, false}, {CmdRedo, false}, {CmdPaste, false}});

    // The edit gives Undo something to act on, and the clipboard picture enables Paste; both must
    // happen before the menus are opened by the check.
    window_->action(CmdGrayAll)->trigger();
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    check("edited, a picture copied", {{CmdUndo, true}, {CmdRedo, false}, {CmdPaste, true}});

    // There has been one edit since opening, so a single undo empties the undo side and fills the
    // redo side.
    QTest::keyClick(window_.get(), Qt::Key_Z, Qt::ControlModifier);
    check("undone", {{CmdUndo, false}, {CmdRedo, true}});

    // Replaces the work image directly in the state, without an open command; the entries follow
    // because they are refreshed when the menus open.
    window_->shell().state.images.put(workImage, *createDrawOnlyImage(16, 16, 32));
    check("an icon", {{CmdSaveAs, false}, {CmdFindFaces, false}, {CmdFindText, false},
                      {CmdCopy, true}});
}

// An entry greyed out when its menu last opened doesn't keep its keys from
// acting once the command can.
void MenuBarTest::keysActWhereTheirEntryWasGreyedOut() {
    startWindow();
    window_->openAnswers = {writePicture("a.bmp", 60, 40)};
    window_->action(CmdOpen)->trigger();
    // Opening Edit while the clipboard is empty leaves Paste greyed out, which is the state the
    // shortcut must overcome.
    QVERIFY(!entryFor(openWithAlt(Qt::Key_E), CmdPaste)->isEnabled());
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    QTest::keyClick(window_.get(), Qt::Key_V, Qt::ControlModifier);
    // The width goes from 60 to the clipboard picture's 3, which shows that the paste took effect.
    QCOMPARE(imageWidth(window_->shell().state.images, workImage), 3);
    // Pasting leaves nothing to undo. This opening greys Undo out, and the edit below is triggered
    // without opening the menu again before Ctrl+Z.
    QVERIFY(!entryFor(openWithAlt(Qt::Key_E), CmdUndo)->isEnabled());
    window_->action(CmdGrayAll)->trigger();
    QTest::keyClick(window_.get(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(window_->shell().history.canRedo());
}

void MenuBarTest::coverIsMarkedWithTheAreaEntries() {
    startWindow();
    QMenu* image = window_->menuBar()->actions()[1]->menu();
    QVERIFY(entryFor(image, CmdCoverArea)->isCheckable());
    QCOMPARE(marksOf(openWithAlt(Qt::Key_I)), (QList<bool>{true, false, false}));
    entryFor(image, CmdCoverArea)->trigger();
    QCOMPARE(window_->shell().state.areaTool, AreaTool::Cover);
    QCOMPARE(marksOf(openWithAlt(Qt::Key_I)), (QList<bool>{false, false, true}));
    entryFor(image, CmdGrayArea)->trigger();
    QCOMPARE(marksOf(openWithAlt(Qt::Key_I)), (QList<bool>{false, true, false}));

    // Chosen from the context menu, the tool is marked when the menu bar's
    // Image menu next opens.
    const QPoint inside(10, 10);
    // sendEvent() delivers the event before it returns, so the context menu can be searched
    // straight away. The event carries the point both in canvas and in screen coordinates.
    QContextMenuEvent click(QContextMenuEvent::Mouse, inside, window_->canvas()->mapToGlobal(inside));
    QApplication::sendEvent(window_->canvas(), &click);
    QAction* cover = entryFor(window_->contextMenu(), CmdCoverArea);
    QVERIFY(cover);
    cover->trigger();
    // A context menu left open could still be the active popup that openWithAlt() reads.
    window_->contextMenu()->hide();
    // Gray was marked before the context menu was used, so the mark has to move from the second
    // place to the third.
    QCOMPARE(marksOf(openWithAlt(Qt::Key_I)), (QList<bool>{false, false, true}));
}

}  // namespace tessary
