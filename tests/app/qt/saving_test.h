#pragma once

#include <QObject>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "tests/app/qt/scripted_window.h"

namespace tessary {

// Saving in the real window, without a screen.
class SavingTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void saveWhileAnotherProcessWritesTellsAndKeepsAnswering();

private:
    std::unique_ptr<ScriptedWindow> window_;
    std::unique_ptr<QTemporaryDir> folder_;
};

}  // namespace tessary
