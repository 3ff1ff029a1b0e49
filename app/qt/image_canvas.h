#pragma once

#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "app/shell/canvas_event.h"
#include "app/view/canvas_buffer.h"
// devicePixelOf: the canvas pixel under a pointer at a widget position.
#include "app/view/device_pixels.h"
#include "app/view/canvas_view.h"

class QScrollBar;

namespace tessary {

// Who takes the canvas's pointer input first, by a plain call rather than
// through a signal: the pointer's way is the busiest of the window.
class CanvasInputHandler {
public:
    virtual void onCanvasInput(const CanvasEvent& event) = 0;

protected:
    ~CanvasInputHandler() = default;
};

// The canvas: shows the canvas buffer as the view says, in device pixels
// whatever the screen's scale, with scroll bars along its right and bottom
// edges where the view is larger than the window; and turns pointer input
// and file drops into plain values. It never takes the keyboard focus.
class ImageCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ImageCanvas(QWidget* parent = nullptr);

    // Makes the widget `width` x `height` device pixels at `ratio`, scroll
    // bars included, or a little more where the scale is fractional: rounded
    // up to whole logical pixels that are whole device pixels too.
    void setDeviceSize(int width, int height, qreal ratio);
    QSize deviceSize() const { return deviceSize_; }
    // Shows `buffer` as `view` says from now on and paints the visible part
    // of `changed` (device pixels of the zoomed canvas) before returning.
    // The buffer must outlive the canvas or the next present.
    void present(const CanvasBuffer& buffer, const CanvasView& view, const PixelRect& changed);
    // The same for several parts, which may overlap, in one repaint.
    void present(const CanvasBuffer& buffer, const CanvasView& view,
                 const std::vector<PixelRect>& changed);
    // Hands every pointer report to `handler` first; none: to nobody.
    void setInputHandler(CanvasInputHandler* handler) { handler_ = handler; }
    // What the viewport shows, one pixel per device pixel.
    const QImage& frame() const { return shown_; }

    QSize sizeHint() const override;

signals:
    // Every pointer report, once the handler has taken it.
    void input(const tessary::CanvasEvent& event);
    void filesDropped(const std::vector<std::string>& paths);
    // A right-click or the menu key, at this point of the screen.
    void contextMenuRequested(const QPoint& globalPosition);
    // The user moved a scroll bar: the zoomed canvas's pixel now wanted at
    // the viewport's top-left.
    void scrolled(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CanvasEvent canvasEventAt(CanvasEventKind kind, QPointF position,
                              Qt::MouseButtons buttons) const;
    void report(const CanvasEvent& event);
    void placeScrollBars();
    // Makes shown_ the viewport's size at the widget's scale; true when it
    // wasn't, and must be rendered whole.
    bool fitShownToViewport();
    // Renders the viewport's device pixels `area` into shown_.
    void render(const PixelRect& area);

    QSize deviceSize_;
    // The viewport as last rendered, in device pixels: paint events that
    // only uncover the window copy from it instead of rendering again.
    QImage shown_;
    const CanvasBuffer* buffer_ = nullptr;
    CanvasInputHandler* handler_ = nullptr;
    CanvasView view_;
    QScrollBar* horizontal_;
    QScrollBar* vertical_;
};


}  // namespace tessary

Q_DECLARE_METATYPE(tessary::CanvasEvent)
