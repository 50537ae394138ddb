#include "TBitmap.h"

#include "BitmapErrors.h"
#include "BmpFileLoader.h"

#include <QList>
#include <utility>

namespace {

constexpr QRgb kOpaque = 0xff000000u;

// The colour a bitmap is drawn with, any alpha in the file ignored: a bitmap
// is opaque except for its transparent colour, which becomes 0.
QRgb Shown(QRgb stored, QRgb key)
{
    const QRgb colour = stored | kOpaque;
    return colour == key ? 0 : colour;
}

// An indexed picture carries its transparency in the colour table, and the
// one conversion to 32 bits a pixel applies it.
QImage FromIndexed(QImage image, QRgb key)
{
    QList<QRgb> table = image.colorTable();
    for (QRgb& colour : table) {
        colour = Shown(colour, key);
    }
    image.setColorTable(table);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A picture of 32 bits a pixel is made transparent where it lies: opaque and
// fully transparent pixels read the same premultiplied or not.
QImage FromRgb32(QImage image, QRgb key)
{
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = Shown(line[x], key);
        }
    }
    image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace

void TBitmap::LoadFromFile(const QString& fileName)
{
    LoadFromBytes(ReadBmpFile(fileName));
}

void TBitmap::LoadFromFile(const QString& fileName, BitmapFolder& folder)
{
    Load(DecodeBmpBytes(ReadBmpFile(folder.Files, fileName), &folder.Budget));
}

void TBitmap::LoadFromBytes(const QByteArray& bytes)
{
    Load(DecodeBmpBytes(bytes));
}

void TBitmap::Load(DecodedBmp decoded)
{
    QImage& image = decoded.Image;
    if (image.isNull()) {
        picture_ = QImage();
        transparentColor_ = 0;
        return;
    }

    const bool indexed = image.format() != QImage::Format_RGB32;
    const QRgb key = decoded.BitsPerPixel == 1 ? qRgb(255, 255, 255)
                                               : (image.pixel(0, image.height() - 1) | kOpaque);
    QImage picture =
        indexed ? FromIndexed(std::move(image), key) : FromRgb32(std::move(image), key);
    if (picture.isNull()) {
        throw EInvalidGraphic(UndecodableBmpMessage(QStringLiteral("メモリが足りません")));
    }
    picture_ = std::move(picture);
    transparentColor_ = key;
}
