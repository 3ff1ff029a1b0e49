#include <QApplication>
#include <QTest>

#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "tests/app/qt/main_window_test.h"

// Runs without a screen unless one is asked for.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    tessary::MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
