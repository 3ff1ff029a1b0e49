#include "tests/app/qt/picture_clipboard_test.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "app/qt/picture_clipboard.h"
#include "engine/codecs/image_reader.h"
#include "engine/image_store.h"

// What a test puts on the clipboard, made anew for each run.
using Offer = std::function<QMimeData*()>;
Q_DECLARE_METATYPE(Offer)

namespace tessary {

namespace {

QByteArray bytesOf(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

std::optional<Image> decoded(const std::vector<std::uint8_t>& bytes) {
    ImageStore store;
    if (!decodeImageBytes(store, 0, bytes.data(), bytes.size())) return std::nullopt;
    return std::move(*store.image(0));
}

// Blue, green, red, alpha of a pixel, top row first.
std::array<int, 4> bgraAt(const Image& image, int x, int y) {
    const std::uint8_t* p = image.row(y) + x * image.bytesPerPixel();
    return {p[0], p[1], p[2], image.depth == 32 ? p[3] : 255};
}

// 3 x 2, top left see-through red, the rest opaque green.
QImage translucentPicture() {
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(qRgba(0, 200, 0, 255));
    picture.setPixel(0, 0, qRgba(255, 0, 0, 128));
    return picture;
}

}  // namespace

void PictureClipboardTest::init() { QGuiApplication::clipboard()->clear(); }

// What each kind of offer gives a paste: "none" (no picture is offered),
// "empty" (a picture that can't be read), the offered bytes as they are, or
// PNG bytes made by Qt whose top-left pixel is `pixel`.
void PictureClipboardTest::readTakesWhatTheClipboardOffers_data() {
    QTest::addColumn<Offer>("offer");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("pixel");

    using Formats = std::vector<std::pair<QString, QByteArray>>;
    const auto with = [](Formats formats) {
        return Offer([formats] {
            auto* data = new QMimeData;
            for (const auto& [type, bytes] : formats) data->setData(type, bytes);
            return data;
        });
    };
    QTest::newRow("text alone is no picture")
        << Offer([] {
               auto* data = new QMimeData;
               data->setText("words");
               return data;
           })
        << "none" << QByteArray() << QList<int>();
    QTest::newRow("BMP bytes are handed on as they are")
        << with(Formats{{"image/bmp", "BM not decoded here"}}) << "bytes"
        << QByteArray("BM not decoded here") << QList<int>();
    QTest::newRow("JPEG bytes too") << with(Formats{{"image/jpeg", "\xFF\xD8 jpeg"}}) << "bytes"
                                    << QByteArray("\xFF\xD8 jpeg") << QList<int>();
    QTest::newRow("PNG is taken before BMP")
        << with(Formats{{"image/bmp", "BM"}, {"image/png", "\x89PNG"}}) << "bytes"
        << QByteArray("\x89PNG") << QList<int>();
    QTest::newRow("a picture form Qt can't read is an unreadable picture")
        << with(Formats{{"image/x-unheard-of", "junk"}}) << "empty" << QByteArray() << QList<int>();
    QTest::newRow("Qt's own picture becomes PNG and keeps its alpha")
        << Offer([] {
               auto* data = new QMimeData;
               data->setImageData(translucentPicture());
               return data;
           })
        << "png" << QByteArray() << QList<int>{0, 0, 255, 128};
}

void PictureClipboardTest::readTakesWhatTheClipboardOffers() {
    QFETCH(Offer, offer);
    QFETCH(QString, expected);
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, pixel);
    QGuiApplication::clipboard()->setMimeData(offer());
    PictureClipboard clipboard;
    QCOMPARE(clipboard.hasPicture(), expected != "none");
    const std::optional<std::vector<std::uint8_t>> read = clipboard.read();
    QCOMPARE(read.has_value(), expected != "none");
    if (expected == "empty") QVERIFY(read->empty());
    if (expected == "bytes") QCOMPARE(bytesOf(*read), bytes);
    if (expected == "png") {
        QVERIFY(bytesOf(*read).startsWith("\x89PNG"));
        const std::optional<Image> picture = decoded(*read);
        QVERIFY(picture);
        const auto [b, g, r, a] = bgraAt(*picture, 0, 0);
        QCOMPARE((QList<int>{b, g, r, a}), pixel);
    }
}

// A paste right after a copy gets that copy, even before the clipboard
// offers it; see-through pixels stay so.
void PictureClipboardTest::aCopyKeepsAlphaAndIsReadBeforeItIsOffered() {
    Image picture = *createImage(3, 2, 32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            std::uint8_t* p = picture.row(y) + 4 * x;
            p[0] = std::uint8_t(40 * x), p[1] = std::uint8_t(90 * y), p[2] = 7, p[3] = 255;
        }
    picture.row(1)[4 * 2 + 3] = 60;
    PictureClipboard clipboard;
    QSignalSpy offered(&clipboard, &PictureClipboard::offered);
    clipboard.copy(picture);
    QVERIFY(clipboard.copying());
    QVERIFY(clipboard.hasPicture());
    const std::optional<std::vector<std::uint8_t>> read = clipboard.read();
    QVERIFY(!clipboard.copying());
    QCOMPARE(offered.count(), 1);
    QVERIFY(read);
    const std::optional<Image> pasted = decoded(*read);
    QVERIFY(pasted);
    QCOMPARE(pasted->width, 3);
    QCOMPARE(pasted->depth, 32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) QCOMPARE(bgraAt(*pasted, x, y), bgraAt(picture, x, y));
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{"image/png"});
}

// Once the copy is taken the picture may change at once, as the next
// stroke does: the clipboard keeps it as it was.
void PictureClipboardTest::aCopyIsThePictureAsItWasWhenTaken() {
    // Large enough that its copy takes a while.
    Image picture = *createImage(3000, 2000, 24);
    std::fill(picture.pixels.begin(), picture.pixels.end(), 0x55);
    PictureClipboard clipboard;
    clipboard.copy(picture);
    clipboard.waitUntilTaken();
    std::fill(picture.pixels.end() - 3 * 3000, picture.pixels.end(), 0xAA);
    const std::optional<std::vector<std::uint8_t>> read = clipboard.read();
    QVERIFY(read);
    const std::optional<Image> copied = decoded(*read);
    QVERIFY(copied);
    QCOMPARE(bgraAt(*copied, 2999, 0), (std::array<int, 4>{0x55, 0x55, 0x55, 255}));
}

}  // namespace tessary
