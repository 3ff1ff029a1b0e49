/*
 * Declares a Qt Test class that drives one window per test. Qt Test runs the private slots in
 * declaration order, calling init() before each test and cleanup() after it, so tests share no
 * window unless those two let one through.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "tests/app/qt/scripted_window.h"

namespace tessary {

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsWithTheTitleAWhiteCanvasAndNoSizeInTheTitle();
    void menuTreeHasItsLabelsIdsAndOrder();
    void areaEntriesMoveTheCheckMark();
    void shapeAndEraseKeysActWithoutAPicture();
    void contextMenuChoosesEveryAreaTool();
    // Qt Test pairs this slot by name with the test of the same name without `_data`: it supplies
    // the rows, and the test then runs once per row.
    void shortcutsDeliverTheirMenuCommands_data();
    void shortcutsDeliverTheirMenuCommands();
    void openingFitsTheWindowBelowTheMenuBarPixelForPixel();
    void failedOpenKeepsTheWindow();
    void wheelCountsOnceAnywhereInTheWindow_data();
    void wheelCountsOnceAnywhereInTheWindow();
    void pointerPaintsAndCanLeaveTheCanvasDuringADrag();
    void dropOpensTheFirstFileOfferedForCopying();
    void dropOfAFolderIsAnUnreadablePath();
    void escapeEndsOnlyWhenStillDown();
    void closeButtonEnds();

    void zoomKeysResizeTheWindowAndLeaveTheMenuBarAlone();
    void pictureLargerThanTheScreenOpensFittedAndPaintsAtMappedPoints();
    void zoomedPastTheScreenTheViewScrolls();
    void frameLeavesWithThePointer();
    void screenEqualsAFullRedrawAfterRandomStrokes_data();
    void screenEqualsAFullRedrawAfterRandomStrokes();

private:
    // A picture whose every pixel differs from its neighbours, saved as BMP.
    std::string writePicture(const char* name, int width, int height);
    // The window after start-up, shown and active.
    void startWindow();

    // Members are destroyed in reverse order, so any code that needs the window gone before the
    // folder must reset them explicitly.
    std::unique_ptr<ScriptedWindow> window_;
    std::unique_ptr<QTemporaryDir> folder_;
};

}  // namespace tessary
