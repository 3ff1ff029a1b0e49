#include "app/qt/picture_clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <cstring>
#include <memory>

namespace tessary {

namespace {

constexpr const char* kPngType = "image/png";

// Formats the engine reads itself, so a pasted picture decodes exactly as
// the same file would open; the first one offered is taken.
constexpr const char* kEngineTypes[] = {"image/png", "image/bmp", "image/jpeg"};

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

QImage toQImage(const Image& picture) {
    const bool alpha = picture.bytesPerPixel() == 4;
    QImage image(picture.width, picture.height, alpha ? QImage::Format_ARGB32 : QImage::Format_BGR888);
    if (image.isNull()) return image;
    const std::size_t rowBytes = std::size_t(picture.width) * std::size_t(picture.bytesPerPixel());
    for (int y = 0; y < picture.height; ++y) std::memcpy(image.scanLine(y), picture.row(y), rowBytes);
    return image;
}

QByteArray encodePng(const QImage& picture) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // The least deflate effort: the bytes only cross to another program, and
    // time spent squeezing them is time before it can paste.
    writer.setQuality(100);
    writer.setCompression(1);
    if (!writer.write(picture)) return {};
    return png;
}

PictureClipboard::PictureClipboard(QObject* parent) : QObject(parent) {
    encoder_.setMaxThreadCount(1);
}

PictureClipboard::~PictureClipboard() { encoder_.waitForDone(); }

void PictureClipboard::copy(const Image& picture) {
    // The copy is taken here, on the event thread, so later edits can't reach it.
    QImage image = toQImage(picture);
    auto promise = std::make_shared<std::promise<QByteArray>>();
    const std::uint64_t generation = ++generation_;
    pending_ = Pending{promise->get_future(), generation};
    encoder_.start([this, promise, image = std::move(image), generation] {
        promise->set_value(encodePng(image));
        QMetaObject::invokeMethod(this, [this, generation] { deliver(generation); },
                                  Qt::QueuedConnection);
    });
}

void PictureClipboard::deliver(std::uint64_t generation) {
    if (!pending_ || pending_->generation != generation) return;
    const QByteArray png = pending_->png.get();
    pending_.reset();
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
