#include "MaskedPixels.h"

#include <bit>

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

quint32 StoredPixel(const uchar* stored, int bytesPerPixel)
{
    quint32 pixel = stored[0] | (quint32{stored[1]} << 8);
    if (bytesPerPixel == 4) {
        pixel |= (quint32{stored[2]} << 16) | (quint32{stored[3]} << 24);
    }
    return pixel;
}

void DecodeMaskedRow(const uchar* stored, qint64 count, int bytesPerPixel,
                     const PixelChannels& channels, QRgb* line)
{
    for (qint64 x = 0; x < count; ++x, stored += bytesPerPixel) {
        const quint32 pixel = StoredPixel(stored, bytesPerPixel);
        line[x] = qRgb(ChannelLevel(pixel, channels.Red), ChannelLevel(pixel, channels.Green),
                       ChannelLevel(pixel, channels.Blue));
    }
}

bool SameColourBits(const uchar* stored, qint64 count, int bytesPerPixel, quint32 colourBits,
                    quint32 reference)
{
    for (qint64 x = 0; x < count; ++x, stored += bytesPerPixel) {
        if (((StoredPixel(stored, bytesPerPixel) ^ reference) & colourBits) != 0) {
            return false;
        }
    }
    return true;
}

bool AllOfColour(const uchar* firstLine, qsizetype bytesPerLine, int width, int height, QRgb colour)
{
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(firstLine + y * bytesPerLine);
        for (int x = 0; x < width; ++x) {
            if (line[x] != colour) {
                return false;
            }
        }
    }
    return true;
}
