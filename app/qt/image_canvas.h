#pragma once

#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "app/canvas_buffer.h"
#include "app/canvas_event.h"

namespace tessary {

// The canvas: shows the canvas buffer one picture pixel per device pixel,
// whatever the screen's scale, and turns pointer input and file drops into
// plain values. It never takes the keyboard focus.
class ImageCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ImageCanvas(QWidget* parent = nullptr);

    // Makes the widget `width` x `height` device pixels (rounded up to whole
    // logical pixels where the scale doesn't divide them).
    void setDeviceSize(int width, int height);
    // Copies the buffer and paints it before returning.
    void present(const CanvasBuffer& buffer);
    // What the canvas shows, one pixel per device pixel.
    const QImage& frame() const { return frame_; }

    QSize sizeHint() const override;

signals:
    void input(const tessary::CanvasEvent& event);
    void filesDropped(const std::vector<std::string>& paths);
    // A right-click or the menu key, at this point of the screen.
    void contextMenuRequested(const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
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

    QSize deviceSize_;
    QImage frame_;
};

// The canvas pixel under a pointer at `logical` widget coordinates.
int devicePixelOf(qreal logical, qreal devicePixelRatio);

}  // namespace tessary

Q_DECLARE_METATYPE(tessary::CanvasEvent)
