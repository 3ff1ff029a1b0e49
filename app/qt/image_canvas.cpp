#include "app/qt/image_canvas.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <cmath>
#include <cstring>

namespace tessary {

namespace {

int buttonFlags(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? LeftButton : 0) |
           (buttons & Qt::RightButton ? RightButton : 0) |
           (buttons & Qt::MiddleButton ? MiddleButton : 0);
}

int logicalCeil(int device, qreal ratio) { return int(std::ceil(device / ratio - 1e-9)); }

// Only a file list offered for copying is taken: the picture is read, never moved.
bool acceptsDrop(const QDropEvent& event) {
    return event.mimeData()->hasUrls() && (event.possibleActions() & Qt::CopyAction);
}

std::uint32_t load32(const std::uint8_t* bytes) {
    std::uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// One row of blue, green, red bytes as opaque 32-bit pixels. This runs for
// the whole canvas on every pointer move, so four pixels are taken from three
// little-endian words at a time instead of byte by byte.
void toScreenRow(const std::uint8_t* source, QRgb* target, int width) {
    constexpr std::uint32_t opaque = 0xFF000000u;
    int x = 0;
    for (; x + 4 <= width; x += 4, source += 12) {
        const std::uint32_t a = load32(source), b = load32(source + 4), c = load32(source + 8);
        target[x] = a | opaque;
        target[x + 1] = a >> 24 | b << 8 | opaque;
        target[x + 2] = b >> 16 | c << 16 | opaque;
        target[x + 3] = c >> 8 | opaque;
    }
    for (; x < width; ++x, source += 3)
        target[x] =
            opaque | std::uint32_t(source[2]) << 16 | std::uint32_t(source[1]) << 8 | source[0];
}

}  // namespace

int devicePixelOf(qreal logical, qreal devicePixelRatio) {
    // Positions arrive as device pixels divided by the ratio; the small
    // allowance keeps a whole device pixel from landing a hair below itself.
    return int(std::floor(logical * devicePixelRatio + 1e-6));
}

ImageCanvas::ImageCanvas(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setDeviceSize(kStartCanvasWidth, kStartCanvasHeight);
}

void ImageCanvas::setDeviceSize(int width, int height) {
    deviceSize_ = QSize(width, height);
    const qreal ratio = devicePixelRatioF();
    setFixedSize(logicalCeil(width, ratio), logicalCeil(height, ratio));
}

QSize ImageCanvas::sizeHint() const { return size(); }

void ImageCanvas::present(const CanvasBuffer& buffer) {
    const Image& pixels = buffer.pixels();
    if (frame_.width() != pixels.width || frame_.height() != pixels.height)
        frame_ = QImage(pixels.width, pixels.height, QImage::Format_RGB32);
    frame_.setDevicePixelRatio(devicePixelRatioF());
    // The buffer keeps its rows bottom first; the screen wants them top first.
    for (int y = 0; y < pixels.height; ++y)
        toScreenRow(pixels.row(y), reinterpret_cast<QRgb*>(frame_.scanLine(y)), pixels.width);
    repaint();
}

void ImageCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QSizeF shown = frame_.deviceIndependentSize();
    if (frame_.isNull() || shown.width() < width() || shown.height() < height())
        painter.fillRect(rect(), Qt::white);
    if (!frame_.isNull()) painter.drawImage(QPointF(0, 0), frame_);
}

CanvasEvent ImageCanvas::canvasEventAt(CanvasEventKind kind, QPointF position,
                                       Qt::MouseButtons buttons) const {
    const qreal ratio = devicePixelRatioF();
    return {kind, devicePixelOf(position.x(), ratio), devicePixelOf(position.y(), ratio),
            buttonFlags(buttons)};
}

void ImageCanvas::enterEvent(QEnterEvent* event) {
    // The movement that brings the pointer onto the canvas is reported as
    // entering, not as a move, so the brush doesn't act on it.
    emit input(canvasEventAt(CanvasEventKind::MouseEnter, event->position(),
                             QGuiApplication::mouseButtons()));
}

void ImageCanvas::mouseMoveEvent(QMouseEvent* event) {
    // While a button is held, Qt keeps sending moves here even past the
    // canvas's edges, so a stroke can run off the picture and back.
    emit input(canvasEventAt(CanvasEventKind::MouseMove, event->position(), event->buttons()));
}

void ImageCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    emit input(canvasEventAt(CanvasEventKind::LeftButtonDown, event->position(), event->buttons()));
}

void ImageCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    emit input(canvasEventAt(CanvasEventKind::LeftButtonUp, event->position(), event->buttons()));
}

void ImageCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt delivers the second press of a double click as this event alone;
    // it is still a press, so the brush applies once more.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit input(
            canvasEventAt(CanvasEventKind::DoubleClick, event->position(), event->buttons()));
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
