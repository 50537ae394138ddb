#include "TransparentColour.h"

#include "Untraced.h"

#include <QList>
#include <utility>

namespace {

constexpr QRgb kOpaque = 0xff000000u;

AQUARIUM_UNTRACED QRgb Shown(QRgb stored, QRgb key)
{
    const QRgb colour = stored | kOpaque;
    return colour == key ? 0 : colour;
}

// An indexed picture carries its transparency in the colour table, and the
// one conversion to 32 bits a pixel applies it.
AQUARIUM_UNTRACED QImage FromIndexed(QImage image, QRgb key)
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
AQUARIUM_UNTRACED QImage FromRgb32(QImage image, QRgb key)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = std::move(image).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return image;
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

QImage ClearTransparentColour(QImage image, QRgb key)
{
    const bool indexed = image.colorCount() > 0;
    return indexed ? FromIndexed(std::move(image), key) : FromRgb32(std::move(image), key);
}
