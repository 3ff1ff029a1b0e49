#include "app/qt/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QWindow>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <map>

#include "app/commands/brush_commands.h"
#include "app/commands/command_table.h"
#include "app/commands/context_menu.h"
#include "app/commands/event_dispatch.h"
#include "app/commands/file_commands.h"
#include "app/commands/find_commands.h"
#include "app/commands/input_routing.h"
#include "app/commands/rectangle_commands.h"
#include "app/commands/view_commands.h"
#include "app/qt/find_text_dialog.h"
#include "app/qt/wayland_output_scale.h"
#include "app/qt/xdg_window_bounds.h"
#include "app/view/device_pixels.h"
#include "app/view/window_area.h"
#include "app/view/window_centring.h"

namespace tessary {

namespace {

// What a Wayland compositor may put around the window without telling it,
// in logical pixels: its title bar and its border.
constexpr int kTitleBarAllowance = 40;
constexpr int kBorderAllowance = 4;

}  // namespace

MainWindow::MainWindow()
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      belowMenuBar_(new QWidget(this)),
      canvas_(new ImageCanvas(this)),
      laidOutRatio_(devicePixelRatioF()),
      startDirectory_(QDir::currentPath()) {
    setWindowTitle(QString::fromStdString(shell_.state.baseTitle));
    // The area below the menu bar is at least as wide as the bar, and the
    // canvas lies over it at its top-left corner: beside the canvas of a
    // picture narrower than the bar, the window shows its own colour, out of
    // the brush's reach. The canvas stays the window's own child, at (0, 0)
    // of the area below the bar.
    setCentralWidget(belowMenuBar_);
    canvas_->raise();
    // The window takes exactly the size of the menu bar above the canvas, so
    // no row of the picture is hidden, and the user can't resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    canvas_->setInputHandler(this);
    connect(canvas_, &ImageCanvas::filesDropped, this,
            [this](const std::vector<std::string>& paths) { dispatch(AppEvent::drop(paths)); });
    connect(canvas_, &ImageCanvas::contextMenuRequested, this, &MainWindow::showContextMenu);
    connect(canvas_, &ImageCanvas::scrolled, this,
            [this](int x, int y) { dispatch(AppEvent::scroll(x, y)); });
    // The wheel counts anywhere in the window, the menu bar included, and
    // Escape whatever has the focus; both are caught before any widget sees them.
    qApp->installEventFilter(this);
    searches_.setMaxThreadCount(1);
}

MainWindow::~MainWindow() {
    // The canvas outlives this part of the window by a little, and may still
    // report the pointer leaving.
    canvas_->setInputHandler(nullptr);
    searches_.clear();
    searches_.waitForDone();
    setBusy(false);
}

void MainWindow::startUp(const std::optional<std::string>& picture) {
    // Sized before it is shown at the scale it will be drawn at, which a
    // compositor's fraction Qt would learn only then, and within the room
    // the compositor recommends, which Qt never learns.
    if (!canPlaceWindows()) {
        if (const std::optional<double> fractional =
                fractionalDeviceRatio(*QGuiApplication::primaryScreen()))
            laidOutRatio_ = *fractional;
        compositorBounds_ = compositorWindowBounds();
    }
    canvas_->setDeviceSize(canvas_->deviceSize().width(), canvas_->deviceSize().height(),
                           laidOutRatio_);
    fitBelowMenuBar();
    if (!canPlaceWindows()) {
        // The compositor places a window once, where it first appears: it is
        // shown whole, at the picture's size and with its menu. A message
        // about the picture comes before it, on its own.
        openFirstPictureThenMenus(picture);
        show();
        activateWindow();
        return;
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = frameGeometry().size();
    move(screen.x() + centredOrigin(screen.width(), outer.width()),
         screen.y() + centredOrigin(screen.height(), outer.height()));
    show();
    activateWindow();
    openFirstPictureThenMenus(picture);
}

// The picture is opened first, so a message about it appears before the
// menu exists; a picture kept from an earlier run is offered after it.
void MainWindow::openFirstPictureThenMenus(const std::optional<std::string>& picture) {
    if (picture) {
        openImageFile(shell_, *picture);
        shell_.redrawCanvas();
    }
    canvas_->setAcceptDrops(true);
    buildMenu();
    offerKeptPictures(shell_);
}

bool MainWindow::canPlaceWindows() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QAction* MainWindow::action(int commandId) const {
    if (commandId < 0 || std::size_t(commandId) >= actions_.size()) return nullptr;
    return actions_[std::size_t(commandId)];
}

// Every entry and key comes from the command table. The entries show their
// keys after a tab; File's first three keys are the window's QShortcuts, and
// every other command's keys are window actions of their own, so that Redo,
// say, answers to both of its usual keys, and a key acts even where the
// entry showing it was greyed out when its menu last opened.
void MainWindow::buildMenu() {
    std::map<std::string, QMenu*> menus;
    for (const MenuTitle& title : menuBarTitles()) {
        QMenu* menu = menuAt(menus, title.title);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { refreshMenu(menu); });
        // Alt and the first letter open the menu as a mnemonic would, while
        // the title stays as it is shown.
        auto* opener = new QAction(this);
        opener->setShortcut(QKeySequence(QString::fromStdString(title.key)));
        opener->setShortcutContext(Qt::WindowShortcut);
        connect(opener, &QAction::triggered, this,
                [this, menu] { menuBar()->setActiveAction(menu->menuAction()); });
        addAction(opener);
    }
    for (const CommandRow* row : menuBarEntries()) {
        QMenu* menu = menuAt(menus, row->menuBar.menu);
        if (row->menuBar.separatorAbove) menu->addSeparator();
        const char* label = row->menuBar.label ? row->menuBar.label : row->label;
        QAction* entry = menu->addAction(QString::fromStdString(menuText(label, *row)));
        deliverOnTrigger(entry, row->id);
        entry->setCheckable(row->checked != nullptr);
        actions_[std::size_t(row->id)] = entry;
    }
    for (const MenuTitle& title : menuBarTitles()) refreshMenu(menus[title.title]);
    for (const CommandRow& row : commandTable()) {
        if (!row.keys[0]) continue;
        if (row.windowShortcut) {
            for (const char* key : row.keys) {
                if (!key) continue;
                auto* shortcut = new QShortcut(QKeySequence(QString::fromUtf8(key)), this);
                shortcut->setContext(Qt::WindowShortcut);
                const int commandId = row.id;
                connect(shortcut, &QShortcut::activated, this,
                        [this, commandId] { dispatch(AppEvent::menu(commandId)); });
            }
            continue;
        }
        auto* command = new QAction(QString::fromUtf8(row.label), this);
        QList<QKeySequence> keys;
        for (const char* key : row.keys)
            if (key) keys.push_back(QKeySequence(QString::fromUtf8(key)));
        command->setShortcuts(keys);
        command->setShortcutContext(Qt::WindowShortcut);
        deliverOnTrigger(command, row.id);
        addAction(command);
        actions_[std::size_t(row.id)] = command;
    }
    // The window is never so narrow that the bar hides a menu.
    menuBarWidth_ = menuBar()->sizeHint().width();
    menuBar()->setFixedHeight(menuBarSize().height());
    fitBelowMenuBar();
}

void MainWindow::fitBelowMenuBar() {
    // No narrower than the menu bar, and whole in device pixels too, so that
    // the window's buffer is exactly its size on the screen and the
    // compositor has nothing to resize.
    const int menuBarWidth = wholeLogicalLengthOver(menuBarWidth_, laidOutRatio_);
    belowMenuBar_->setFixedSize(std::max(canvas_->width(), menuBarWidth), canvas_->height());
    layout()->activate();
    canvas_->move(belowMenuBar_->pos());
}

void MainWindow::followDeviceRatio() {
    const qreal ratio = devicePixelRatioF();
    // A window shown afresh on a compositor that scales by a fraction is
    // drawn at the output's whole scale until the compositor tells it the
    // fraction again: that passing scale is not followed, or the window
    // would be laid out for it, and again, and shown afresh each time.
    const bool passing = awaitingScale_ && !screenChanged_ && ratio == screen()->devicePixelRatio();
    if (passing || quitting_) return;
    awaitingScale_ = screenChanged_ = false;
    if (ratio == laidOutRatio_) return;
    laidOutRatio_ = ratio;
    if (menuWidget()) menuBar()->setFixedHeight(menuBarSize().height());
    canvas_->setDeviceSize(canvas_->deviceSize().width(), canvas_->deviceSize().height(), ratio);
    fitBelowMenuBar();
    if (readyForInput()) followScreenScale(shell_);
}

bool MainWindow::event(QEvent* event) {
    // Qt 6.5 and later draw a Wayland window at the compositor's fractional
    // scale, which arrives only once the window is shown; before, and in Qt
    // 6.4 always, it is drawn at the output's whole scale. Laid out after
    // the event, once every widget has the new scale.
    const bool otherScreen = event->type() == QEvent::ScreenChangeInternal;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    const bool otherScale = event->type() == QEvent::DevicePixelRatioChange;
#else
    const bool otherScale = false;
#endif
    if (otherScreen) screenChanged_ = true;
    if (otherScreen || otherScale)
        QMetaObject::invokeMethod(this, &MainWindow::followDeviceRatio, Qt::QueuedConnection);
    return QMainWindow::event(event);
}

// Whether an entry can act and which area tool is in use may have changed
// since the menu was last open, by a key or the context menu.
void MainWindow::refreshMenu(QMenu* menu) {
    for (QAction* entry : menu->actions()) {
        if (entry->menu()) {
            refreshMenu(entry->menu());
            continue;
        }
        const CommandRow* row = entry->isSeparator() ? nullptr : commandRow(entry->data().toInt());
        if (!row) continue;
        entry->setEnabled(commandAvailable(shell_, row->id));
        if (row->checked) entry->setChecked(row->checked(shell_));
    }
}

QMenu* MainWindow::menuAt(std::map<std::string, QMenu*>& menus, const std::string& path) {
    if (auto known = menus.find(path); known != menus.end()) return known->second;
    const std::size_t slash = path.find_last_of('/');
    const QString title = QString::fromStdString(path.substr(slash + 1));
    QMenu* menu = slash == std::string::npos ? menuBar()->addMenu(title)
                                             : menuAt(menus, path.substr(0, slash))->addMenu(title);
    menus[path] = menu;
    return menu;
}

void MainWindow::deliverOnTrigger(QAction* action, int commandId) {
    action->setData(commandId);
    connect(action, &QAction::triggered, this,
            [this, commandId] { dispatch(AppEvent::menu(commandId)); });
}

// Drawn from the core's entries at every right-click, so what it offers and
// checks is decided where the tests can see it.
void MainWindow::showContextMenu(const QPoint& globalPosition) {
    if (quitting_) return;
    if (!contextMenu_) contextMenu_ = new QMenu(this);
    contextMenu_->clear();
    for (const ContextMenuEntry& entry : contextMenuEntries(shell_)) {
        const QString label = QString::fromStdString(entry.label);
        switch (entry.kind) {
        case ContextMenuEntry::Kind::Section:
            contextMenu_->addSection(label);
            break;
        case ContextMenuEntry::Kind::Separator:
            contextMenu_->addSeparator();
            break;
        case ContextMenuEntry::Kind::Command: {
            QAction* item = contextMenu_->addAction(label);
            deliverOnTrigger(item, entry.commandId);
            item->setCheckable(entry.checkable);
            item->setChecked(entry.checked);
            item->setEnabled(entry.enabled);
            break;
        }
        }
    }
    contextMenu_->popup(globalPosition);
}

bool MainWindow::readyForInput() {
    if (quitting_) return false;
    // Every change to the picture comes through here, so a copy still taking
    // its pixels finishes first.
    clipboard_.waitUntilTaken();
    return true;
}

void MainWindow::dispatch(const AppEvent& event) {
    if (readyForInput()) dispatchEvent(shell_, event);
}

// Pointer events go to their handler as they come, not wrapped in an AppEvent.
void MainWindow::onCanvasInput(const CanvasEvent& event) {
    if (readyForInput()) onViewInput(shell_, event);
}

bool MainWindow::belongsHere(QObject* watched) const {
    return watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
        if (watched == belowMenuBar_) canvas_->move(belowMenuBar_->pos());
        return false;
    case QEvent::Wheel: {
        // Qt offers a wheel turn to a widget and then to its parents; taking
        // it at the first one acts on each turn exactly once.
        if (!belongsHere(watched)) return false;
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int rotation = wheel->angleDelta().y();
        if (wheel->modifiers() & Qt::ControlModifier)
            zoomByWheel(rotation, wheel->globalPosition());
        else if (rotation != 0)
            dispatch(AppEvent::wheel(wheelWordFor(rotation)));
        return true;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat() || !belongsHere(watched)) return false;
        if (regainActivation(watched, *key)) return true;
        // While found boxes are awaited or shown, Enter hides them and Escape
        // only lets them go; the program goes on either way.
        if (inFindMode(shell_) && (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return ||
                                   key->key() == Qt::Key_Enter)) {
            dispatch(AppEvent::menu(key->key() == Qt::Key_Escape ? CmdLeaveFind : CmdHideFound));
            return true;
        }
        if (key->key() != Qt::Key_Escape) return false;
        // A rectangle being dragged is let go, as the found boxes are.
        if (draggingRectangle(shell_)) {
            dispatch(AppEvent::menu(CmdCancelRectangle));
            return true;
        }
        // Decided behind the events already waiting: if the key is released
        // again before then, as when both happened during a long operation,
        // the program goes on.
        escapePending_ = true;
        QMetaObject::invokeMethod(this, &MainWindow::checkEscape, Qt::QueuedConnection);
        return true;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) escapePending_ = false;
        return false;
    }
    default:
        return false;
    }
}

// Qt 6.4 can lose a Wayland window's activation when it is shown afresh:
// the compositor gives the new window the keyboard, but Qt, still counting
// the old one as active, takes the new one's activation for nothing and
// leaves no window active, so that no key reaches its shortcut. A key the
// compositor sends the window says it is active: it is made so, and the key
// is sent again to find its shortcut.
bool MainWindow::regainActivation(QObject* watched, const QKeyEvent& key) {
    if (canPlaceWindows() || QApplication::activeWindow() || !key.spontaneous()) return false;
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(this);
QT_WARNING_POP
    QKeyEvent again(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                    key.nativeVirtualKey(), key.nativeModifiers(), key.text(),
                    key.isAutoRepeat(), key.count());
    QCoreApplication::sendEvent(watched, &again);
    return true;
}

void MainWindow::changeEvent(QEvent* event) {
    // mutter places a window shown afresh only with the next frame the
    // window commits after its placement, and Qt 6.4 commits none when the
    // placement asks it for the size it has (its size limits leave out the
    // title bar Qt draws there): the window would wait at the screen's
    // top-left corner, its title bar under the top panel, until something
    // repainted. Being activated comes with that placement, so a repaint
    // then brings the window to the place it was given.
    if (event->type() == QEvent::ActivationChange && !canPlaceWindows() && isActiveWindow()) {
        if (QWidget* bar = menuWidget()) bar->update();
    }
    QMainWindow::changeEvent(event);
}

// Fine wheels and touchpads turn by parts of a notch; they add up to whole
// notches, each one zoom step.
void MainWindow::zoomByWheel(int rotation, QPointF globalPosition) {
    zoomRotation_ += rotation;
    const int notches = zoomRotation_ / 120;
    zoomRotation_ -= notches * 120;
    if (notches == 0 || !readyForInput()) return;
    const QPointF at = canvas_->mapFromGlobal(globalPosition);
    std::optional<ViewPoint> pointer;
    if (canvas_->rect().contains(at.toPoint())) {
        const qreal ratio = canvas_->devicePixelRatioF();
        pointer = ViewPoint{devicePixelOf(at.x(), ratio), devicePixelOf(at.y(), ratio)};
    }
    tessary::zoomByWheel(shell_, notches, pointer);
}

void MainWindow::checkEscape() {
    if (!escapePending_ || quitting_) return;
    escapePending_ = false;
    clipboard_.waitUntilTaken();
    shutdown(shell_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    dispatch(AppEvent::closeRequest());
    event->accept();
}

std::string MainWindow::chooseFileToOpen() {
    // Every file that opens can be found: the usual three first, then the
    // other names pictures go by, and any file at all.
    QFileDialog dialog(this, "Please choose file to load", startDirectory_,
                       "Image files (*.bmp *.jpg *.png *.jpeg *.jpe *.ico *.cur *.heic *.heif *.avif "
                       "*.webp *.tif *.tiff *.gif);;All files (*)");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name of a file that doesn't exist comes back as typed, so the
    // open reports it instead of the dialog refusing it.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ReadOnly);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? std::string() : QFile::encodeName(chosen.front()).toStdString();
}

SaveChoice MainWindow::chooseFileToSave(const SaveDialogStart& start) {
    QStringList filters;
    QString chosenFilter;
    for (const SaveFilter& filter : saveFilters()) {
        filters.push_back(QString("%1 (%2)").arg(filter.name, filter.patterns));
        if (filter.format == start.format) chosenFilter = filters.back();
    }
    QFileDialog dialog(this, "Save picture as",
                       start.folder.empty() ? startDirectory_
                                            : QFile::decodeName(start.folder.c_str()));
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(chosenFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!start.name.empty()) dialog.selectFile(QFile::decodeName(start.name.c_str()));
    // The core gives a name without an extension the chosen type's own, so
    // the dialog adds none.
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return {};
    SaveChoice choice{QFile::encodeName(chosen.front()).toStdString()};
    const qsizetype type = filters.indexOf(dialog.selectedNameFilter());
    if (type >= 0) choice.format = saveFilters()[std::size_t(type)].format;
    return choice;
}

void MainWindow::copyPicture(const Image& picture) { clipboard_.copy(picture); }

std::optional<std::vector<std::uint8_t>> MainWindow::clipboardPicture() {
    return clipboard_.read();
}

bool MainWindow::clipboardHasPicture() { return clipboard_.hasPicture(); }

void MainWindow::showError(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, "error", QFile::decodeName(text.c_str()), QMessageBox::Ok,
                    this);
    // A file name is shown as it is, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool MainWindow::confirmReplace(const std::string& path) {
    QMessageBox box(QMessageBox::Warning, "Tessary",
                    QFile::decodeName(path.c_str()) + " already exists.\nDo you want to replace it?",
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

bool MainWindow::askToRestore(const std::string& text) {
    QMessageBox box(QMessageBox::Question, "Restore unsaved picture",
                    QFile::decodeName(text.c_str()), QMessageBox::NoButton, this);
    box.setTextFormat(Qt::PlainText);
    QPushButton* restore = box.addButton("Restore", QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton("Discard", QMessageBox::DestructiveRole);
    box.setDefaultButton(restore);
    box.exec();
    // Only Discard throws the picture away; a box closed otherwise keeps it.
    return box.clickedButton() != discard;
}

void MainWindow::showNotice(const std::string& text) {
    QMessageBox box(QMessageBox::Information, "Tessary", QString::fromStdString(text),
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::optional<TextRequest> MainWindow::chooseTextSearch(const TextRequest& last) {
    FindTextDialog dialog(last, this);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.request();
}

void MainWindow::runInBackground(std::function<std::function<void()>()> work) {
    searches_.start([this, work = std::move(work)] {
        std::function<void()> done = work();
        // Queued to the window: dropped unrun if the window is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, done = std::move(done)] {
                if (quitting_) return;
                done();
            },
            Qt::QueuedConnection);
    });
}

void MainWindow::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void MainWindow::showShape(AreaShape shape) {
    canvas_->setCursor(shape == AreaShape::Rectangle ? Qt::CrossCursor : Qt::ArrowCursor);
}

ScreenSize MainWindow::desktopSize() {
    // In the window's device pixels, which at a fractional scale are not the
    // screen's whole ones.
    const QSize size = QGuiApplication::primaryScreen()->geometry().size() * laidOutRatio_;
    return {size.width(), size.height()};
}

ScreenRect MainWindow::availableArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const auto rect = [](const QRect& r) { return ScreenRect{r.x(), r.y(), r.width(), r.height()}; };
    ScreenRoom room{rect(screen->geometry()), rect(screen->availableGeometry()), std::nullopt,
                    !canPlaceWindows()};
    if (compositorBounds_)
        room.bounds = ScreenSize{compositorBounds_->width(), compositorBounds_->height()};
    return windowArea(room, laidOutRatio_);
}

QSize MainWindow::menuBarSize() const {
    // Its height whole in device pixels too, so that at a fractional scale
    // the canvas below it starts on a device pixel.
    const QSize hint = menuBarHint();
    return {hint.width(), wholeLogicalLengthOver(hint.height(), laidOutRatio_)};
}

QSize MainWindow::menuBarHint() const {
    if (const QWidget* bar = menuWidget()) return bar->sizeHint();
    // Before the menu is built, as when the command line's picture opens,
    // the bar it will get is measured.
    QMenuBar probe;
    for (const MenuTitle& title : menuBarTitles()) probe.addMenu(QString::fromStdString(title.title));
    return probe.sizeHint();
}

WindowChrome MainWindow::windowChrome() {
    const qreal ratio = laidOutRatio_;
    // The frame is known once the window manager has framed the window;
    // before that, or without one, it counts as nothing.
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // A compositor that draws the title bar itself doesn't say how high it
    // is, so room is kept for a generous one and a border.
    if (!canPlaceWindows() && frame.isNull())
        frame = QMargins(kBorderAllowance, kTitleBarAllowance, kBorderAllowance, kBorderAllowance);
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, canvas_);
    const QSize menuBar = menuBarSize();
    return {int(std::ceil((frame.left() + frame.right()) * ratio)),
            int(std::ceil((frame.top() + frame.bottom() + menuBar.height()) * ratio)),
            int(std::ceil(scrollBar * ratio)), int(std::ceil(menuBar.width() * ratio))};
}

std::optional<ScreenPoint> MainWindow::windowPosition() {
    if (!canPlaceWindows()) return std::nullopt;
    const qreal ratio = laidOutRatio_;
    const QPoint at = frameGeometry().topLeft() - QGuiApplication::primaryScreen()->geometry().topLeft();
    return ScreenPoint{int(std::lround(at.x() * ratio)), int(std::lround(at.y() * ratio))};
}

void MainWindow::moveWindow(int x, int y) {
    const qreal ratio = laidOutRatio_;
    const QPoint origin = QGuiApplication::primaryScreen()->geometry().topLeft();
    move(origin + QPoint(int(std::floor(x / ratio)), int(std::floor(y / ratio))));
}

void MainWindow::resizeCanvas(int width, int height) {
    const QSize before = size();
    canvas_->setDeviceSize(width, height, laidOutRatio_);
    fitBelowMenuBar();
    // A compositor that places windows itself keeps a window's top-left
    // corner as it grows, wherever that leaves its other edges; shown afresh,
    // the window is placed again, whole.
    const QSize after = size();
    if (!canPlaceWindows() && isVisible() &&
        (after.width() > before.width() || after.height() > before.height())) {
        awaitingScale_ = laidOutRatio_ != screen()->devicePixelRatio();
        hide();
        show();
        activateWindow();
    }
}

void MainWindow::setTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

void MainWindow::setMenuCheck(int commandId, bool checked) {
    if (QAction* entry = action(commandId)) entry->setChecked(checked);
}

void MainWindow::showCanvas(const CanvasBuffer& canvas, const CanvasView& view,
                            const PixelRect& changed) {
    canvas_->present(canvas, view, changed);
}

void MainWindow::showCanvasParts(const CanvasBuffer& canvas, const CanvasView& view,
                                 const std::vector<PixelRect>& changed) {
    canvas_->present(canvas, view, changed);
}

void MainWindow::quit() {
    quitting_ = true;
    close();
    QCoreApplication::exit(0);
}

}  // namespace tessary
