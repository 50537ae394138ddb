#include "MaskedPixels.h"

#include "BitmapErrors.h"
#include "Untraced.h"

#include <QString>
#include <bit>

namespace {

struct PixelChannel
{
    quint32 Mask = 0;
    int Shift = 0;      // of the mask's lowest bit
    quint64 Repeat = 0; // the value times this holds its bits repeated
    int DropBits = 0;   // low bits of that product below the 8 kept
};

// The 8-bit level of the channel in a pixel.
AQUARIUM_UNTRACED int ChannelLevel(quint32 pixel, const PixelChannel& channel)
{
    const quint64 value = (pixel & channel.Mask) >> channel.Shift;
    return static_cast<int>((value * channel.Repeat) >> channel.DropBits);
}

struct PixelChannels
{
    PixelChannel Red, Green, Blue;
};

// The channel of a mask that is one run of bits; mask 0 is a channel that
// always reads 0.
PixelChannel ChannelOfMask(quint32 mask)
{
    PixelChannel channel;
    if (mask == 0) {
        return channel;
    }
    channel.Mask = mask;
    channel.Shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    if (bits >= 8) {
        channel.Repeat = 1;
        channel.DropBits = bits - 8;
        return channel;
    }
    int held = 0;
    while (held < 8) {
        channel.Repeat = (channel.Repeat << bits) | 1;
        held += bits;
    }
    channel.DropBits = held - 8;
    return channel;
}

// The pixel stored at `stored`, of 2 or 4 bytes.
AQUARIUM_UNTRACED quint32 StoredPixel(const uchar* stored, int bytesPerPixel)
{
    quint32 pixel = stored[0] | (quint32{stored[1]} << 8);
    if (bytesPerPixel == 4) {
        pixel |= (quint32{stored[2]} << 16) | (quint32{stored[3]} << 24);
    }
    return pixel;
}

// Whether every pixel decoded so far shows the first one's colour, and
// whether every one stored holds the first one's colour bits.
struct Sameness
{
    QRgb FirstShown = 0;
    quint32 FirstStored = 0;
    quint32 ColourBits = 0;
    bool AllShownAlike = true;
    bool AllStoredAlike = true;
};

AQUARIUM_UNTRACED void DecodeMaskedRow(const uchar* stored, qint64 count, int bytesPerPixel,
                                       const PixelChannels& channels, QRgb* line, Sameness& same)
{
    for (qint64 x = 0; x < count; ++x, stored += bytesPerPixel) {
        const quint32 pixel = StoredPixel(stored, bytesPerPixel);
        line[x] = qRgb(ChannelLevel(pixel, channels.Red), ChannelLevel(pixel, channels.Green),
                       ChannelLevel(pixel, channels.Blue));
        same.AllShownAlike &= line[x] == same.FirstShown;
        same.AllStoredAlike &= ((pixel ^ same.FirstStored) & same.ColourBits) == 0;
    }
}

} // namespace

QImage DecodeMasked(const QByteArray& bytes, const BmpLayout& layout)
{
    QImage image(static_cast<int>(layout.Width), static_cast<int>(layout.Rows),
                 QImage::Format_RGB32);
    if (image.isNull()) {
        ThrowUndecodable(QStringLiteral("メモリが足りません"));
    }
    const PixelChannels channels{ChannelOfMask(layout.Masks[0]), ChannelOfMask(layout.Masks[1]),
                                 ChannelOfMask(layout.Masks[2])};
    const int bytesPerPixel = layout.BitCount / 8;
    const qint64 stride = (layout.Width * layout.BitCount + 31) / 32 * 4;
    const auto* pixels = reinterpret_cast<const uchar*>(bytes.constData()) + layout.PixelStart;
    Sameness same;
    same.ColourBits = layout.Masks[0] | layout.Masks[1] | layout.Masks[2];
    same.FirstStored = StoredPixel(pixels, bytesPerPixel);
    same.FirstShown = qRgb(ChannelLevel(same.FirstStored, channels.Red),
                           ChannelLevel(same.FirstStored, channels.Green),
                           ChannelLevel(same.FirstStored, channels.Blue));
    for (qint64 y = 0; y < layout.Rows; ++y) { // in stored order
        const qint64 row = layout.TopDown ? y : layout.Rows - 1 - y;
        DecodeMaskedRow(pixels + y * stride, layout.Width, bytesPerPixel, channels,
                        reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(row))), same);
    }
    // A picture that would show as nothing: every pixel of the transparent
    // colour (the bottom-left one), while the file's pixels differ in their
    // colour bits, as they do where channels wider than 8 bits differ only
    // below the 8 bits kept.
    if (same.AllShownAlike && !same.AllStoredAlike) {
        ThrowUndecodable(
            QStringLiteral("画素の色の違いが 8 ビットの色に収まらず、どの画素も透明色になります"));
    }
    return image;
}
