#pragma once

#include <QObject>
#include <QTemporaryDir>
#include <memory>

#include "tests/app/qt/scripted_window.h"

namespace tessary {

// Finding faces and text in the real window, without a screen: the context
// menu's entries, the text dialog, and the find mode's clicks and keys.
class FindTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void textDialogOffersPresetsAPatternAndHowToHide();
    void searchRunsBehindABusyPointerWhileTheWindowGoesOn();
    void clicksToggleAndEnterHidesTheSelectedBoxesAsOneStep();
    void escapeInTheModeOnlyLeavesIt();

private:
    void startWithPicture();
    // Chooses a context menu entry at a canvas point, as a right-click would.
    void chooseFromContextMenu(int commandId);
    void waitForBoxes();

    std::unique_ptr<ScriptedWindow> window_;
    std::unique_ptr<QTemporaryDir> folder_;
};

}  // namespace tessary
