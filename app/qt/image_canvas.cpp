#include "app/qt/image_canvas.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <QUrl>

#include "app/view/view_state.h"
#include "engine/pixel_buffer.h"

namespace tessary {

namespace {

int buttonFlags(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? LeftButton : 0) |
           (buttons & Qt::RightButton ? RightButton : 0) |
           (buttons & Qt::MiddleButton ? MiddleButton : 0);
}

// The viewport's pixels from the engine's allocator: the fitted view of a
// large picture is megabytes, which come in large pages there; on small ones
// the first touch of each page cost as much as rendering it.
QImage viewportImage(QSize size) {
    struct Block {
        void* memory;
        std::size_t bytes;
    };
    const std::size_t bytes = std::size_t(size.width()) * std::size_t(size.height()) * 4;
    Block* block = nullptr;
    try {
        block = new Block{allocateZeroed(bytes), bytes};
    } catch (const std::bad_alloc&) {
        return QImage(size, QImage::Format_RGB32);
    }
    return QImage(
        static_cast<uchar*>(block->memory), size.width(), size.height(), size.width() * 4,
        QImage::Format_RGB32,
        [](void* info) {
            auto* block = static_cast<Block*>(info);
            releaseZeroed(block->memory, block->bytes);
            delete block;
        },
        block);
}

int logicalCeil(int device, qreal ratio) { return int(std::ceil(device / ratio - 1e-9)); }

// Only a file list offered for copying is taken: the picture is read, never moved.
bool acceptsDrop(const QDropEvent& event) {
    return event.mimeData()->hasUrls() && (event.possibleActions() & Qt::CopyAction);
}

}  // namespace

ImageCanvas::ImageCanvas(QWidget* parent)
    : QWidget(parent),
      horizontal_(new QScrollBar(Qt::Horizontal, this)),
      vertical_(new QScrollBar(Qt::Vertical, this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    for (QScrollBar* bar : {horizontal_, vertical_}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
        // Only the user moves the bars this way: present() sets them with
        // their signals blocked.
        connect(bar, &QScrollBar::valueChanged, this,
                [this] { emit scrolled(horizontal_->value(), vertical_->value()); });
    }
    view_.contentWidth = view_.viewportWidth = kStartCanvasWidth;
    view_.contentHeight = view_.viewportHeight = kStartCanvasHeight;
    setDeviceSize(kStartCanvasWidth, kStartCanvasHeight, devicePixelRatioF());
}

void ImageCanvas::setDeviceSize(int width, int height, qreal ratio) {
    deviceSize_ = QSize(width, height);
    setFixedSize(wholeLogicalLength(width, ratio), wholeLogicalLength(height, ratio));
}

QSize ImageCanvas::sizeHint() const { return size(); }

void ImageCanvas::present(const CanvasBuffer& buffer, const CanvasView& view,
                          const PixelRect& changed) {
    present(buffer, view, std::vector<PixelRect>{changed});
}

void ImageCanvas::present(const CanvasBuffer& buffer, const CanvasView& view,
                          const std::vector<PixelRect>& changed) {
    const bool moved = view.zoom != view_.zoom || view.scrollX != view_.scrollX ||
                       view.scrollY != view_.scrollY || view.viewportWidth != view_.viewportWidth ||
                       view.viewportHeight != view_.viewportHeight || buffer_ != &buffer;
    buffer_ = &buffer;
    view_ = view;
    placeScrollBars();
    const bool resized = fitShownToViewport();
    // The viewport's device pixels to render; as a region, parts that
    // overlap are rendered once. A view moved over the buffer is rendered
    // whole into the same pixels.
    QRegion area(0, 0, shown_.width(), shown_.height());
    if (!moved && !resized) {
        QRegion parts;
        for (const PixelRect& part : changed)
            if (!part.empty())
                parts += QRect(part.left - view.scrollX, part.top - view.scrollY, part.width(),
                               part.height());
        area &= parts;
    }
    if (area.isEmpty()) return;
    const qreal ratio = devicePixelRatioF();
    QRegion logical;
    for (const QRect& device : area) {
        render({device.left(), device.top(), device.right() + 1, device.bottom() + 1});
        const int logicalLeft = int(std::floor(device.left() / ratio));
        const int logicalTop = int(std::floor(device.top() / ratio));
        logical += QRect(logicalLeft, logicalTop,
                         logicalCeil(device.right() + 1, ratio) - logicalLeft,
                         logicalCeil(device.bottom() + 1, ratio) - logicalTop);
    }
    repaint(logical);
}

bool ImageCanvas::fitShownToViewport() {
    // The viewport in whole logical pixels: where the scale doesn't divide
    // it, its last logical pixel reaches a little past it, and that sliver
    // shows what lies there.
    const qreal ratio = devicePixelRatioF();
    const QSize shown(qRound(logicalCeil(view_.viewportWidth, ratio) * ratio),
                      qRound(logicalCeil(view_.viewportHeight, ratio) * ratio));
    const bool resized = shown_.size() != shown || shown_.devicePixelRatio() != ratio;
    if (shown_.size() != shown) shown_ = viewportImage(shown);
    shown_.setDevicePixelRatio(ratio);
    return resized;
}

void ImageCanvas::placeScrollBars() {
    const qreal ratio = devicePixelRatioF();
    const int viewportWidth = logicalCeil(view_.viewportWidth, ratio);
    const int viewportHeight = logicalCeil(view_.viewportHeight, ratio);
    struct Bar {
        QScrollBar* bar;
        int content, viewport, scroll;
        QRect place;
    } const bars[] = {
        {horizontal_, view_.contentWidth, view_.viewportWidth, view_.scrollX,
         QRect(0, viewportHeight, viewportWidth, height() - viewportHeight)},
        {vertical_, view_.contentHeight, view_.viewportHeight, view_.scrollY,
         QRect(viewportWidth, 0, width() - viewportWidth, viewportHeight)},
    };
    for (const Bar& b : bars) {
        const QSignalBlocker quiet(b.bar);
        const bool needed = b.content > b.viewport && !b.place.isEmpty();
        b.bar->setVisible(needed);
        if (!needed) continue;
        b.bar->setGeometry(b.place);
        b.bar->setRange(0, b.content - b.viewport);
        b.bar->setPageStep(b.viewport);
        b.bar->setSingleStep(lineStep(b.viewport));
        b.bar->setValue(b.scroll);
    }
}

void ImageCanvas::render(const PixelRect& area) {
    const PixelRect content{area.left + view_.scrollX, area.top + view_.scrollY,
                            area.right + view_.scrollX, area.bottom + view_.scrollY};
    const std::ptrdiff_t stride = shown_.bytesPerLine() / 4;
    renderView(*buffer_, view_, content,
               reinterpret_cast<std::uint32_t*>(shown_.bits()) + area.top * stride + area.left,
               stride);
}

void ImageCanvas::paintEvent(QPaintEvent* event) {
    // The window is drawn at another scale than the view was last shown at,
    // as for a moment when it is shown afresh at a fractional scale.
    if (buffer_ && shown_.devicePixelRatio() != devicePixelRatioF()) {
        placeScrollBars();
        fitShownToViewport();
        render({0, 0, shown_.width(), shown_.height()});
    }
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    const QRect viewport(QPoint(0, 0), shown_.deviceIndependentSize().toSize());
    for (const QRect& logical : event->region()) {
        const QRect part = logical & viewport;
        if (!part.isEmpty())
            painter.drawImage(QPointF(part.topLeft()), shown_,
                              QRectF(part.left() * ratio, part.top() * ratio,
                                     part.width() * ratio, part.height() * ratio));
    }
    // Beside the viewport there are only the scroll bars and the corner
    // between them; before anything is shown, all of the canvas is white.
    for (const QRect& rest : event->region() - QRegion(viewport))
        painter.fillRect(rest, buffer_ ? palette().window() : QBrush(Qt::white));
}

CanvasEvent ImageCanvas::canvasEventAt(CanvasEventKind kind, QPointF position,
                                       Qt::MouseButtons buttons) const {
    const qreal ratio = devicePixelRatioF();
    return {kind, devicePixelOf(position.x(), ratio), devicePixelOf(position.y(), ratio),
            buttonFlags(buttons)};
}

void ImageCanvas::report(const CanvasEvent& event) {
    if (handler_) handler_->onCanvasInput(event);
    emit input(event);
}

void ImageCanvas::enterEvent(QEnterEvent* event) {
    // The movement that brings the pointer onto the canvas is reported as
    // entering, not as a move, so the brush doesn't act on it.
    report(canvasEventAt(CanvasEventKind::MouseEnter, event->position(),
                         QGuiApplication::mouseButtons()));
}

void ImageCanvas::leaveEvent(QEvent*) {
    report({CanvasEventKind::MouseLeave, 0, 0, buttonFlags(QGuiApplication::mouseButtons())});
}

void ImageCanvas::mouseMoveEvent(QMouseEvent* event) {
    // While a button is held, Qt keeps sending moves here even past the
    // canvas's edges, so a stroke can run off the picture and back. As
    // report() does, written out: the move is the event that comes most.
    const CanvasEvent moved =
        canvasEventAt(CanvasEventKind::MouseMove, event->position(), event->buttons());
    if (handler_) handler_->onCanvasInput(moved);
    emit input(moved);
}

void ImageCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        report(canvasEventAt(CanvasEventKind::LeftButtonDown, event->position(), event->buttons()));
    else if (event->button() == Qt::MiddleButton)
        report(
            canvasEventAt(CanvasEventKind::MiddleButtonDown, event->position(), event->buttons()));
}

void ImageCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    report(canvasEventAt(CanvasEventKind::LeftButtonUp, event->position(), event->buttons()));
}

void ImageCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt delivers the second press of a double click as this event alone;
    // it is still a press, so the brush applies once more.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        report(canvasEventAt(CanvasEventKind::DoubleClick, event->position(), event->buttons()));
}

void ImageCanvas::contextMenuEvent(QContextMenuEvent* event) {
    emit contextMenuRequested(event->globalPos());
}

void ImageCanvas::dragEnterEvent(QDragEnterEvent* event) {
    if (!acceptsDrop(*event)) return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ImageCanvas::dragMoveEvent(QDragMoveEvent* event) {
    if (!acceptsDrop(*event)) return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ImageCanvas::dropEvent(QDropEvent* event) {
    if (!acceptsDrop(*event)) return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Anything that isn't a local file keeps its address as its path, and
    // then fails to open like any unreadable file.
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        paths.push_back(url.isLocalFile() ? QFile::encodeName(url.toLocalFile()).toStdString()
                                          : url.toString().toStdString());
    emit filesDropped(paths);
}

}  // namespace tessary
