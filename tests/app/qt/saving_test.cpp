#include "tests/app/qt/saving_test.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTest>
#include <QTimer>

#include "app/commands/command_ids.h"
#include "tests/app/shell/fake_platform.h"

namespace tessary {

namespace {

QByteArray bytesOf(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether some process holds the file's lock, asked without waiting for it.
bool lockHeld(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

}  // namespace

void SavingTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    window_ = std::make_unique<ScriptedWindow>();
}

void SavingTest::cleanup() {
    window_.reset();
    folder_.reset();
}

// Another process (tessary-cli --in-place, or `flock FILE sleep 15`) holds
// the file's lock: Save says so at once, the window goes on answering events
// while the lock is still held, and the picture stays unsaved until a Save
// after the lock is let go.
void SavingTest::saveWhileAnotherProcessWritesTellsAndKeepsAnswering() {
    const std::string path = folder_->filePath("busy.bmp").toStdString();
    writeBmp(path, 40, 30, positionColour);
    window_->startUp(path);
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    window_->action(CmdGrayAll)->trigger();
    const QByteArray before = bytesOf(path);

    // The other process lets the lock go when told, or after 20 s at most, so
    // a window that waited for it would be seen to, not hang the test.
    int locked[2], release[2];
    QVERIFY(::pipe(locked) == 0 && ::pipe(release) == 0);
    const pid_t holder = fork();
    if (holder == 0) {
        ::close(release[1]);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const bool ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
        const char said = ok ? 'L' : 'F';
        if (::write(locked[1], &said, 1) != 1) _exit(1);
        pollfd told{release[0], POLLIN, 0};
        ::poll(&told, 1, 20000);
        _exit(0);
    }
    ::close(locked[1]);
    ::close(release[0]);
    char said = 0;
    QCOMPARE(::read(locked[0], &said, 1), ssize_t(1));
    QCOMPARE(said, 'L');

    bool answered = false;
    QTimer::singleShot(0, window_.get(), [&] { answered = true; });
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(answered);
    QVERIFY(lockHeld(path));
    QCOMPARE(window_->errors, std::vector<std::string>{path + " is being written by another "
                                                              "program: save again when it is done"});
    QCOMPARE(bytesOf(path), before);

    ::close(release[1]);
    ::close(locked[0]);
    int status = 0;
    QCOMPARE(waitpid(holder, &status, 0), holder);
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(window_->errors.size(), std::size_t(1));
    QVERIFY(bytesOf(path) != before);
}

}  // namespace tessary
