#include "tests/app/qt/view_test.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/commands/command_ids.h"
#include "tests/app/shell/fake_platform.h"

namespace tessary {

namespace {

// A wheel turn at `at`, a point of `target`, with `modifiers` held.
void turnWheel(QWidget* target, QPointF at, int rotation, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, rotation), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// The picture pixel under a point of the canvas, as the view maps it.
int pictureXAt(const ScriptedWindow& window, QPointF logical) {
    const ViewState& view = const_cast<ScriptedWindow&>(window).shell().view;
    return canvasXAt(view, devicePixelOf(logical.x(), window.canvas()->devicePixelRatioF()));
}

int pictureYAt(const ScriptedWindow& window, QPointF logical) {
    const ViewState& view = const_cast<ScriptedWindow&>(window).shell().view;
    return canvasYAt(view, devicePixelOf(logical.y(), window.canvas()->devicePixelRatioF()));
}

std::vector<std::uint8_t> pixelsOf(Shell& shell) {
    const Image& picture = *imageRef(shell.state.images, workImage);
    return {picture.pixels.begin(), picture.pixels.end()};
}

}  // namespace

void ViewTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    window_ = std::make_unique<ScriptedWindow>();
}

void ViewTest::cleanup() {
    window_.reset();
    folder_.reset();
}

void ViewTest::startWithPicture(int width, int height) {
    const std::string path = folder_->filePath("picture.bmp").toStdString();
    writeBmp(path, width, height, positionColour);
    window_->startUp(path);
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

// Each whole notch is a step, parts of notches add up, and the picture point
// under the pointer stays under it on the screen, within a device pixel,
// while the window grows and moves. The block size and the title stay as
// they were.
void ViewTest::wheelWithCtrlZoomsAtThePointerAndLeavesTheBlockSize() {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size() *
                         QGuiApplication::primaryScreen()->devicePixelRatio();
    startWithPicture(screen.width() * 2, screen.height() * 2);
    const QString title = window_->windowTitle();
    const Zoom fitted = window_->shell().view.zoom();
    ImageCanvas* canvas = window_->canvas();
    const QPointF global = canvas->mapToGlobal(QPointF(canvas->width() * 0.75, canvas->height() * 0.75));
    const int x = pictureXAt(*window_, canvas->mapFromGlobal(global));
    const int y = pictureYAt(*window_, canvas->mapFromGlobal(global));
    struct Turn {
        int rotation;
        Zoom expected;
    };
    for (const Turn turn : {Turn{60, fitted}, Turn{60, {1, 2}}, Turn{120, {2, 3}}}) {
        turnWheel(canvas, canvas->mapFromGlobal(global), turn.rotation, Qt::ControlModifier);
        QCoreApplication::processEvents();  // the window's move
        const Zoom zoom = window_->shell().view.zoom();
        QCOMPARE(zoom, turn.expected);
        const QPointF now = canvas->mapFromGlobal(global);
        const int pixel = (zoom.denominator + zoom.numerator - 1) / zoom.numerator;
        QVERIFY(std::abs(pictureXAt(*window_, now) - x) <= pixel);
        QVERIFY(std::abs(pictureYAt(*window_, now) - y) <= pixel);
    }
    turnWheel(canvas, canvas->mapFromGlobal(global), -240, Qt::ControlModifier);
    QCOMPARE(window_->shell().view.zoom(), (Zoom{1, 3}));
    QCOMPARE(window_->shell().state.blockSize, 10);
    QCOMPARE(window_->windowTitle(), title);
    // Over the menu bar it zooms too, about the view's centre.
    turnWheel(window_->menuBar(), QPointF(5, 5), 120, Qt::ControlModifier);
    QCOMPARE(window_->shell().view.zoom(), (Zoom{1, 2}));
    QCOMPARE(window_->shell().state.blockSize, 10);
}

// The keys reach the view wherever the window has the focus.
void ViewTest::scrollKeysMoveTheView() {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size() *
                         QGuiApplication::primaryScreen()->devicePixelRatio();
    startWithPicture(screen.width() / 2, screen.height() / 2);
    QTest::keyClick(window_.get(), Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(window_.get(), Qt::Key_Plus, Qt::ControlModifier);
    const ViewState& view = window_->shell().view;
    QVERIFY(view.viewportWidth < window_->shell().canvasView().contentWidth);
    QTest::keyClick(window_.get(), Qt::Key_Home);
    QCOMPARE(view.scrollX, 0);
    QCOMPARE(view.scrollY, 0);
    QTest::keyClick(window_.get(), Qt::Key_Right);
    QCOMPARE(view.scrollX, lineStep(view.viewportWidth));
    QTest::keyClick(window_.get(), Qt::Key_PageDown);
    QCOMPARE(view.scrollY,
             std::min(view.viewportHeight - lineStep(view.viewportHeight),
                      window_->shell().canvasView().contentHeight - view.viewportHeight));
    QTest::keyClick(window_.get(), Qt::Key_End);
    QCOMPARE(view.scrollX, window_->shell().canvasView().contentWidth - view.viewportWidth);
    QCOMPARE(view.scrollY, window_->shell().canvasView().contentHeight - view.viewportHeight);
}

// The whole menu bar shows above a 16 x 16 picture: the canvas keeps the
// picture's size at the left under it, and beside it the window shows its
// own colour, where the brush paints nothing.
void ViewTest::smallPictureGetsAWindowAsWideAsItsMenuBar() {
    startWithPicture(16, 16);
    ImageCanvas* canvas = window_->canvas();
    const qreal ratio = canvas->devicePixelRatioF();
    QCOMPARE(qRound(canvas->width() * ratio), 16);
    QCOMPARE(canvas->geometry().topLeft(), QPoint(0, window_->menuBar()->height()));
    QMenuBar* bar = window_->menuBar();
    QVERIFY(window_->width() >= bar->sizeHint().width());
    for (QAction* menu : bar->actions())
        QVERIFY2(bar->actionGeometry(menu).right() < bar->width(), qPrintable(menu->text()));

    const QPoint beside(canvas->width() + 10, bar->height() + canvas->height() / 2);
    const QImage shown = window_->grab().toImage();
    QCOMPARE(shown.pixelColor((QPointF(beside) * ratio).toPoint()),
             window_->palette().color(QPalette::Window));
    window_->action(CmdGrayArea)->trigger();
    const std::vector<std::uint8_t> before = pixelsOf(window_->shell());
    QWidget* there = window_->childAt(beside);
    QVERIFY(there != nullptr && there != canvas);
    const QPoint local = there->mapFrom(window_.get(), beside);
    QTest::mousePress(there, Qt::LeftButton, Qt::NoModifier, local);
    QTest::mouseMove(there, local + QPoint(3, 0));
    QTest::mouseRelease(there, Qt::LeftButton, Qt::NoModifier, local + QPoint(3, 0));
    QVERIFY(pixelsOf(window_->shell()) == before);
}

}  // namespace tessary
