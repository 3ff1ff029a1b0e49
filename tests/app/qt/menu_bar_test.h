#pragma once

#include <QObject>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "tests/app/qt/scripted_window.h"

class QMenu;

namespace tessary {

// The menu bar as the user opens it: its menus by their Alt keys, the keys
// each entry shows, what is greyed out and which area tool is marked.
class MenuBarTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void altKeysOpenTheMenusInTheirOrder();
    void editAndViewShowTheirKeysAndGreyOutWhatWouldNotAct();
    void greyedEntriesFollowThePicture();
    void keysActWhereTheirEntryWasGreyedOut();
    void coverIsMarkedWithTheAreaEntries();

private:
    std::string writePicture(const char* name, int width, int height);
    void startWindow();
    // The menu that Alt and `letter` open; it is closed again before this
    // returns, having refreshed its entries as it opened.
    QMenu* openWithAlt(Qt::Key letter);

    std::unique_ptr<ScriptedWindow> window_;
    std::unique_ptr<QTemporaryDir> folder_;
};

}  // namespace tessary
