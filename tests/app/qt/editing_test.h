/*
 * Declares the test class for editing. Qt Test runs its private slots as tests, except init and
 * cleanup, which it calls around them, and the slot ending in _data, which supplies the rows for
 * its namesake.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "tests/app/qt/scripted_window.h"

namespace tessary {

// Undo, the clipboard, Save As and the canvas's context menu in the real
// window, without a screen.
class EditingTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void contextMenuListsItsEntriesWithTheirShortcuts();
    void contextMenuGreysOutWhatWouldNotAct();
    void contextMenuEntriesRunTheirCommands();
    void rightButtonNeverPaints();
    void undoAndRedoKeysTakeAStrokeBackAndAgain_data();
    void undoAndRedoKeysTakeAStrokeBackAndAgain();
    void copyOffersThePictureAsPngAndPasteTakesItBack();
    void pasteTakesOtherPictureFormatsQtReads();
    void saveAsKeyAsksForANameStartingBesideTheFile();
    void openDialogOffersAllPictureNamesThenAllFiles();
    void saveDialogStartsAtThePictureWithItsType();

private:
    std::string writePicture(const char* name, int width, int height);
    void startWithPicture(int width, int height);
    // Both points are in device pixels of the canvas.
    void stroke(QPoint from, QPoint to);
    void rightClick(QPoint at);

    std::unique_ptr<ScriptedWindow> window_;
    std::unique_ptr<QTemporaryDir> folder_;
    // Set by startWithPicture and not cleared between tests, so it has a meaning only in a test
    // that called it.
    std::string picturePath_;
};

}  // namespace tessary
