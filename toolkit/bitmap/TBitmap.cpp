/*
 * Each load decodes a BMP and hands it to Load(), which clears the transparent colour and assigns
 * the members last, so a load that throws leaves the old picture and colour.
 */
#include "TBitmap.h"

#include "BitmapErrors.h"
#include "BmpFileLoader.h"
#include "TransparentColour.h"

#include <utility>

namespace {

constexpr QRgb kOpaque = 0xff000000u;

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

    // Row height - 1 is the bottom one. The alpha is forced, so a pixel 0x00ff00ff gives the key
    // 0xffff00ff. The key must be read before the image is moved from.
    const QRgb key = decoded.BitsPerPixel == 1 ? qRgb(255, 255, 255)
                                               : (image.pixel(0, image.height() - 1) | kOpaque);
    QImage picture = ClearTransparentColour(std::move(image), key);
    if (picture.isNull()) {
        throw EInvalidGraphic(UndecodableBmpMessage(QStringLiteral("メモリが足りません")));
    }
    picture_ = std::move(picture);
    transparentColor_ = key;
}
