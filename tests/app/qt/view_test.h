#pragma once

#include <QObject>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "tests/app/qt/scripted_window.h"

namespace tessary {

// The view in the real window, without a screen: the wheel with Ctrl, the
// scroll keys and a small picture's window.
class ViewTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void wheelWithCtrlZoomsAtThePointerAndLeavesTheBlockSize();
    void scrollKeysMoveTheView();
    void smallPictureGetsAWindowAsWideAsItsMenuBar();

private:
    void startWithPicture(int width, int height);

    std::unique_ptr<ScriptedWindow> window_;
    std::unique_ptr<QTemporaryDir> folder_;
};

}  // namespace tessary
