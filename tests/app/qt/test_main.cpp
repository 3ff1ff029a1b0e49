/*
 * Runs each Qt test class in turn within one process, all sharing one QApplication, and returns
 * the sum of what the runs report, so a failing class does not keep the later ones from running.
 */
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "tests/app/qt/editing_test.h"
#include "tests/app/qt/find_test.h"
#include "tests/app/qt/main_window_test.h"
#include "tests/app/qt/menu_bar_test.h"
#include "tests/app/qt/picture_clipboard_test.h"
#include "tests/app/qt/saving_test.h"
#include "tests/app/qt/view_test.h"

// Runs without a screen unless one is asked for.
int main(int argc, char** argv) {
    // QApplication picks its platform plugin while being constructed, so this has to come first. A
    // value already in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Pictures kept at quitting go to a folder of the run's own.
    QTemporaryDir state;
    // Set before the test objects exist, and the folder, declared before them, outlives them.
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    tessary::MainWindowTest window;
    tessary::EditingTest editing;
    tessary::FindTest find;
    tessary::MenuBarTest menuBar;
    tessary::SavingTest saving;
    tessary::PictureClipboardTest clipboard;
    tessary::ViewTest view;
    int failures = QTest::qExec(&window, argc, argv);
    failures += QTest::qExec(&editing, argc, argv);
    failures += QTest::qExec(&find, argc, argv);
    failures += QTest::qExec(&menuBar, argc, argv);
    failures += QTest::qExec(&saving, argc, argv);
    failures += QTest::qExec(&clipboard, argc, argv);
    failures += QTest::qExec(&view, argc, argv);
    return failures;
}
