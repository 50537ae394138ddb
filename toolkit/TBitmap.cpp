/*
 * Turns the bytes of a BMP file into a premultiplied picture with one colour cut out as
 * transparent. Loading from a file and from memory share one path, and the members change only at
 * its end, so a failed load keeps the earlier picture.
 */
#include "TBitmap.h"

#include "BitmapErrors.h"
#include "BmpFileLoader.h"

#include <utility>

namespace {

constexpr QRgb kOpaque = 0xff000000u;

} // namespace

void TBitmap::LoadFromFile(const QString& fileName)
{
    LoadFromBytes(ReadBmpFile(fileName));
}

void TBitmap::LoadFromBytes(const QByteArray& bytes)
{
    const DecodedBmp decoded = DecodeBmpBytes(bytes);
    if (decoded.Image.isNull()) {
        Picture_ = QImage();
        TransparentColor_ = 0;
        return;
    }

    // Colours as stored, any alpha in the file ignored: a bitmap is opaque
    // except for its transparent colour.
    const QImage straight = decoded.Image.convertToFormat(QImage::Format_ARGB32);
    QImage picture(straight.size(), QImage::Format_ARGB32_Premultiplied);
    if (straight.isNull() || picture.isNull()) {
        throw EInvalidGraphic(UndecodableBmpMessage(QStringLiteral("メモリが足りません")));
    }
    const int width = straight.width();
    const int height = straight.height();
    // A 1-bit picture takes white as its transparent colour, other depths the bottom left pixel.
    const QRgb key =
        decoded.BitsPerPixel == 1 ? qRgb(255, 255, 255) : (straight.pixel(0, height - 1) | kOpaque);
    for (int y = 0; y < height; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb colour = from[x] | kOpaque;
            // At full alpha, premultiplied and straight values are equal, so pixels are copied as
            // they are.
            to[x] = colour == key ? 0 : colour;
        }
    }
    Picture_ = std::move(picture);
    TransparentColor_ = key;
}
