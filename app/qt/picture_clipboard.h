#pragma once

#include <QByteArray>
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

    // Copies the picture as it is now: the clipboard offers it as image/png
    // once it is encoded. The copy is taken off the event thread, so until
    // waitUntilTaken() returns nothing may change or free the picture. A
    // later copy replaces one not offered yet.
    void copy(const Image& picture);
    // Returns once the last copy has pixels of its own.
    void waitUntilTaken();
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
        std::future<void> taken;
        std::future<QByteArray> png;  // empty when memory ran out
        std::uint64_t generation = 0;
    };
    void deliver(std::uint64_t generation);

    QThreadPool encoder_;
    std::optional<Pending> pending_;
    std::uint64_t generation_ = 0;
};

}  // namespace tessary
