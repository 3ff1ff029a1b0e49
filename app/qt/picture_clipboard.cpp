#include "app/qt/picture_clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QMimeData>
#include <cstring>
#include <memory>

#include "engine/codecs/png_transfer.h"

namespace tessary {

namespace {

constexpr const char* kPngType = "image/png";

// Formats the engine reads itself, so a pasted picture decodes exactly as
// the same file would open; the first one offered is taken.
constexpr const char* kEngineTypes[] = {"image/png", "image/bmp", "image/jpeg"};

// A picture of its own, made with one copy of the whole buffer; none when
// memory runs out.
std::optional<Image> snapshotOf(const Image& picture) {
    Image copy;
    copy.width = picture.width;
    copy.height = picture.height;
    copy.depth = picture.depth;
    copy.fileDepth = picture.fileDepth;
    copy.drawOnly = picture.drawOnly;
    try {
        copy.pixels = PixelBuffer(picture.pixels.size());
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    std::memcpy(copy.pixels.data(), picture.pixels.data(), picture.pixels.size());
    return copy;
}

// PNG bytes of a picture Qt decoded, for the engine to read.
QByteArray encodePng(const QImage& picture) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(picture)) return {};
    return png;
}

bool offersPicture(const QMimeData& data) {
    if (data.hasImage()) return true;
    for (const QString& format : data.formats())
        if (format.startsWith("image/")) return true;
    return false;
}

std::vector<std::uint8_t> bytesOf(const QByteArray& data) {
    return {reinterpret_cast<const std::uint8_t*>(data.constData()),
            reinterpret_cast<const std::uint8_t*>(data.constData()) + data.size()};
}

}  // namespace

PictureClipboard::PictureClipboard(QObject* parent) : QObject(parent) {
    // A copy made while an earlier one is still encoding starts at once.
    encoder_.setMaxThreadCount(4);
}

PictureClipboard::~PictureClipboard() { encoder_.waitForDone(); }

void PictureClipboard::copy(const Image& picture) {
    auto taken = std::make_shared<std::promise<void>>();
    auto png = std::make_shared<std::promise<QByteArray>>();
    const std::uint64_t generation = ++generation_;
    pending_ = Pending{taken->get_future(), png->get_future(), generation};
    // Even copying a large picture's pixels takes long enough to be felt, so
    // it is done off the event thread too; waitUntilTaken() keeps the
    // picture as it is until then.
    encoder_.start([this, source = &picture, taken, png, generation] {
        const std::optional<Image> snapshot = snapshotOf(*source);
        taken->set_value();
        QByteArray bytes;
        if (snapshot)
            if (const auto encoded = encodePngForTransfer(*snapshot))
                bytes = QByteArray(reinterpret_cast<const char*>(encoded->data()),
                                   qsizetype(encoded->size()));
        png->set_value(std::move(bytes));
        QMetaObject::invokeMethod(this, [this, generation] { deliver(generation); },
                                  Qt::QueuedConnection);
    });
}

void PictureClipboard::waitUntilTaken() {
    if (pending_ && pending_->taken.valid()) pending_->taken.get();
}

void PictureClipboard::deliver(std::uint64_t generation) {
    if (!pending_ || pending_->generation != generation) return;
    const QByteArray png = pending_->png.get();
    pending_.reset();
    // Out of memory on the way: the clipboard keeps what it had.
    if (png.isEmpty()) return;
    auto* data = new QMimeData;
    data->setData(kPngType, png);
    QGuiApplication::clipboard()->setMimeData(data);
    emit offered();
}

std::optional<std::vector<std::uint8_t>> PictureClipboard::read() {
    if (pending_) deliver(pending_->generation);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !offersPicture(*data)) return std::nullopt;
    for (const char* type : kEngineTypes)
        if (data->hasFormat(type)) return bytesOf(data->data(type));
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull()) return std::vector<std::uint8_t>{};
    return bytesOf(encodePng(image));
}

bool PictureClipboard::hasPicture() const {
    if (pending_) return true;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && offersPicture(*data);
}

}  // namespace tessary
