/*
 * Runs searches in a real window with GatedFinder in place of a real one, so the boxes found are
 * known and a test decides when they arrive. startWithPicture opens a 120 by 80 picture and
 * installs the finder, chooseFromContextMenu starts a search, and waitForBoxes lets events run
 * until the result has reached the shell. The tests then click, press keys and compare pixels. The
 * text dialog is tested by itself, without the window.
 */
#include "tests/app/qt/find_test.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <atomic>
#include <thread>

#include "app/commands/command_ids.h"
#include "app/commands/find_commands.h"
#include "app/qt/find_text_dialog.h"
#include "tests/app/shell/fake_platform.h"

namespace tessary {

namespace {

// Answers with fixed boxes once the test lets it, so the window can be
// watched while a search runs.
struct GatedFinder : Finder {
    std::vector<PixelRect> boxes;
    // Atomic because the test sets it while the search reads it on another thread. It starts open,
    // so a search answers at once unless a test closes it first.
    mutable std::atomic<bool> open{true};

    // Looks at the gate every two milliseconds. Neither search heeds its stop token, so a test
    // that closes the gate has to open it again for the search to end.
    FindOutcome wait() const {
        while (!open) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return {boxes, ""};
    }
    FindOutcome findFaces(const Image&, std::stop_token) const override { return wait(); }
    FindOutcome findText(const Image&, const TextPattern&, std::stop_token) const override {
        return wait();
    }
};

// Needs a loaded picture, and returns a copy that later edits don't touch.
std::vector<std::uint8_t> pixelsOf(const Shell& shell) {
    const Image* picture = imageRef(shell.state.images, workImage);
    return {picture->pixels.begin(), picture->pixels.end()};
}

QPoint logical(const QWidget* widget, int x, int y) {
    const qreal ratio = widget->devicePixelRatioF();
    return QPoint(qRound(x / ratio), qRound(y / ratio));
}

// The boxes don't overlap, so a click falls in one at most. Right and bottom edges lie outside:
// the first covers columns 10 to 39 and rows 10 to 29.
const std::vector<PixelRect> kFound{{10, 10, 40, 30}, {60, 20, 100, 60}};

}  // namespace

void FindTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    window_ = std::make_unique<ScriptedWindow>();
}

// The window is destroyed before the folder that holds its picture.
void FindTest::cleanup() {
    window_.reset();
    folder_.reset();
}

void FindTest::startWithPicture() {
    const std::string path = folder_->filePath("picture.bmp").toStdString();
    writeBmp(path, 120, 80, positionColour);
    window_->startUp(path);
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // A new finder with an open gate for each test, so a gate closed by one can't hold up the
    // next.
    auto finder = std::make_shared<GatedFinder>();
    finder->boxes = kFound;
    window_->shell().finder = finder;
}

// Triggers the entry by command id and fails if it is missing or grey. A failure leaves this
// helper only, not the calling test.
void FindTest::chooseFromContextMenu(int commandId) {
    ImageCanvas* canvas = window_->canvas();
    const QPoint position = logical(canvas, 5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, canvas->mapToGlobal(position));
    QApplication::sendEvent(canvas, &event);
    QMenu* menu = window_->contextMenu();
    QVERIFY(menu);
    // The popup is closed before the entry runs; its actions can still be read and triggered.
    menu->hide();
    for (QAction* item : menu->actions())
        if (!item->isSeparator() && item->data().toInt() == commandId) {
            QVERIFY(item->isEnabled());
            item->trigger();
            return;
        }
    QFAIL("no such entry");
}

// The result arrives through the event loop, so this keeps processing events and comparing until
// the count fits or Qt's time limit is reached.
void FindTest::waitForBoxes() {
    QTRY_COMPARE(window_->shell().find.boxes.size(), kFound.size());
}

void FindTest::textDialogOffersPresetsAPatternAndHowToHide() {
    FindTextDialog dialog(TextRequest{{TextPreset::Phone}, "ID-\\d+", HideStyle::Mosaic, "CH"});
    QCOMPARE(dialog.windowTitle(), QString("Find text"));
    QCOMPARE(dialog.presetBoxes().size(), std::size(kTextPresets));
    // The boxes follow the order of kTextPresets, and the fixed indexes used below rely on it.
    for (std::size_t i = 0; i < dialog.presetBoxes().size(); ++i) {
        const QCheckBox* box = dialog.presetBoxes()[i];
        QCOMPARE(box->text().toStdString(), std::string(kTextPresets[i].label));
        QCOMPARE(box->isChecked(), kTextPresets[i].preset == TextPreset::Phone);
    }
    QCOMPARE(dialog.expressionField()->text(), QString("ID-\\d+"));
    QCOMPARE(dialog.regionField()->text(), QString("CH"));
    QVERIFY(dialog.mosaicButton()->isChecked());
    QVERIFY(!dialog.coverButton()->isChecked());

    // Nothing to look for: OK waits for a preset or a pattern.
    QPushButton* ok = dialog.buttons()->button(QDialogButtonBox::Ok);
    QVERIFY(ok->isEnabled());
    // Index 1 is Phone, the one preset ticked at the start. With it off and the pattern cleared,
    // nothing is left to look for.
    dialog.presetBoxes()[1]->setChecked(false);
    dialog.expressionField()->clear();
    QVERIFY(!ok->isEnabled());
    dialog.presetBoxes()[0]->setChecked(true);
    dialog.presetBoxes()[4]->setChecked(true);
    dialog.coverButton()->setChecked(true);
    // The spaces around the region have to be gone in the request.
    dialog.regionField()->setText(" AT ");
    QVERIFY(ok->isEnabled());
    const TextRequest chosen = dialog.request();
    QCOMPARE(chosen.presets,
             (std::vector<TextPreset>{kTextPresets[0].preset, kTextPresets[4].preset}));
    QCOMPARE(chosen.expression, std::string());
    QVERIFY(chosen.style == HideStyle::Cover);
    QCOMPARE(chosen.region, std::string("AT"));

    // Erase, the third way, comes back as chosen and is offered again.
    dialog.eraseButton()->setChecked(true);
    QVERIFY(dialog.request().style == HideStyle::Erase);
    FindTextDialog again(dialog.request());
    QVERIFY(again.eraseButton()->isChecked());
    QVERIFY(!again.coverButton()->isChecked() && !again.mosaicButton()->isChecked());
}

void FindTest::searchRunsBehindABusyPointerWhileTheWindowGoesOn() {
    startWithPicture();
    // The shell holds the finder as const. The object was created non-const, so casting that away
    // to work the gate is allowed.
    auto* finder = const_cast<GatedFinder*>(
        static_cast<const GatedFinder*>(window_->shell().finder.get()));
    // Closed before the search starts; otherwise it could finish before the busy pointer is looked
    // at.
    finder->open = false;
    const auto opened = pixelsOf(window_->shell());
    chooseFromContextMenu(CmdFindFaces);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // The event thread is free: the view zooms while the search runs.
    const int step = window_->shell().view.zoomStep;
    window_->action(CmdZoomIn)->trigger();
    QCOMPARE(window_->shell().view.zoomStep, step + 1);
    // Lets events run for a moment, so that a result delivered too early would show up as boxes.
    QTest::qWait(20);
    QVERIFY(window_->shell().find.boxes.empty());

    finder->open = true;
    waitForBoxes();
    QVERIFY(!QApplication::overrideCursor());
    // At zoom 2 the first box's top-left device pixel carries its outline's
    // white edge and the next one in its red line; the picture is untouched.
    const QImage& screen = window_->canvas()->frame();
    // The first box starts at picture pixel (10, 10), which zoom 2 puts at device pixel (20, 20).
    QCOMPARE(screen.pixel(20, 20), 0xFFFFFFFFu);
    QCOMPARE(screen.pixel(21, 21), 0xFFE8201Cu);
    QCOMPARE(pixelsOf(window_->shell()), opened);
    QVERIFY(window_->notices.empty() && window_->errors.empty());
}

void FindTest::clicksToggleAndEnterHidesTheSelectedBoxesAsOneStep() {
    startWithPicture();
    const auto opened = pixelsOf(window_->shell());
    window_->textAnswers = {TextRequest{{TextPreset::Email}, "", HideStyle::Cover}};
    chooseFromContextMenu(CmdFindText);
    waitForBoxes();
    ImageCanvas* canvas = window_->canvas();
    // (70, 30) lies in the second box alone, so the click takes that one out of the selection and
    // leaves the first selected.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, logical(canvas, 70, 30));
    QVERIFY(!window_->shell().find.boxes[1].selected);
    QCOMPARE(pixelsOf(window_->shell()), opened);

    QTest::keyClick(window_.get(), Qt::Key_Return);
    QVERIFY(!inFindMode(window_->shell()));
    QCOMPARE(window_->quits, 0);
    const Image& picture = *imageRef(window_->shell().state.images, workImage);
    // The points are the first box's first and last pixel, the pixel just past its corner, one
    // inside the deselected box and one outside both.
    for (const auto& [x, y, covered] : {std::tuple{10, 10, true}, {39, 29, true}, {40, 30, false},
                                        {70, 30, false}, {5, 5, false}}) {
        const std::uint8_t* p = picture.row(y) + x * 3;
        QCOMPARE(p[0] == 0 && p[1] == 0 && p[2] == 0, covered);
    }
    // Without a screen, the closed context menu keeps the window's shortcuts
    // away, so Undo is chosen from the menu.
    chooseFromContextMenu(CmdUndo);
    QCOMPARE(pixelsOf(window_->shell()), opened);
    // With one undo both restoring the picture and emptying the history, the covering must have
    // been a single step.
    QVERIFY(!window_->shell().history.canUndo());
}

void FindTest::escapeInTheModeOnlyLeavesIt() {
    startWithPicture();
    chooseFromContextMenu(CmdFindFaces);
    waitForBoxes();
    QTest::keyPress(window_.get(), Qt::Key_Escape);
    // The quit that Escape may cause is decided from the event loop, so the count means nothing
    // until events have run.
    QCoreApplication::processEvents();
    QVERIFY(!inFindMode(window_->shell()));
    // The key has to come up first, so that the next press is a new one.
    QTest::keyRelease(window_.get(), Qt::Key_Escape);
    QCOMPARE(window_->quits, 0);
    // Outside the mode Escape means what it always meant.
    QTest::keyPress(window_.get(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCOMPARE(window_->quits, 1);
}

}  // namespace tessary
