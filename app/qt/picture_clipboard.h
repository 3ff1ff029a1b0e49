#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <cstdint>
#include <future>
#include <optional>
#include <vector>

#include "engine/image.h"

namespace tessary {

// Pictures to and from the system clipboard, as PNG: lossless, with alpha,
// and what screenshot tools and chat programs take first. The PNG is made
// once per copy, off the event thread, so a large picture doesn't freeze the
// window; the clipboard gets it once it is ready.
class PictureClipboard : public QObject {
    Q_OBJECT
public:
    explicit PictureClipboard(QObject* parent = nullptr);
    // Waits for a copy still being encoded.
    ~PictureClipboard() override;

    // Takes a copy of the picture now; the clipboard offers it as image/png
    // once it is encoded. A later copy replaces one not offered yet.
    void copy(const Image& picture);
    // Whether a copy is still being encoded.
    bool copying() const { return pending_.has_value(); }

    // The clipboard's picture as bytes the engine decodes: image/png,
    // image/bmp or image/jpeg as offered, or any other picture Qt reads
    // turned into PNG. Empty bytes for a picture Qt can't read; none when the
    // clipboard offers no picture. A copy still being encoded is waited for,
    // so a paste right after a copy gets that copy.
    std::optional<std::vector<std::uint8_t>> read();
    bool hasPicture() const;

signals:
    // The clipboard now offers the last picture copied.
    void offered();

private:
    struct Pending {
        std::future<QByteArray> png;
        std::uint64_t generation = 0;
    };
    void deliver(std::uint64_t generation);

    QThreadPool encoder_;
    std::optional<Pending> pending_;
    std::uint64_t generation_ = 0;
};

// The picture as a QImage sharing nothing with it: top row first, 24-bit
// pictures as BGR888 and 32-bit ones as ARGB32, both the picture's own byte
// order, so each row is one copy.
QImage toQImage(const Image& picture);

// PNG bytes of the picture, fast to make rather than small.
QByteArray encodePng(const QImage& picture);

}  // namespace tessary
