#pragma once

// The per-pixel work of 16- and 32-bit pixels, kept apart from the decisions
// about the file (BmpFileLoader.cpp) as the run-length writes are
// (RlePixels.h).
//
// Each colour channel is a run of 0 to 32 bits of the pixel, named by its
// mask, and is widened to 8 bits to the full range (its largest value shows
// as 255): a channel of fewer than 8 bits has its bits repeated below
// themselves (5 bits abcde read as abcdeabc), a wider one keeps its top 8
// bits. That is how Qt 6.8's and ImageMagick's readers widen 5-, 6- and
// 8-bit channels, and how Qt 6.8's reads every width; each level lies
// within one of value * 255 / largest value.

#include <QRgb>
#include <QtGlobal>

struct PixelChannel
{
    quint32 Mask = 0;
    int Shift = 0;      // of the mask's lowest bit
    quint64 Repeat = 0; // the value times this holds its bits repeated
    int DropBits = 0;   // low bits of that product below the 8 kept
};

// The channel of a mask that is one run of bits; mask 0 is a channel that
// always reads 0.
PixelChannel ChannelOfMask(quint32 mask);

// The 8-bit level of the channel in a pixel.
inline int ChannelLevel(quint32 pixel, const PixelChannel& channel)
{
    const quint64 value = (pixel & channel.Mask) >> channel.Shift;
    return static_cast<int>((value * channel.Repeat) >> channel.DropBits);
}

struct PixelChannels
{
    PixelChannel Red, Green, Blue;
};

// Decodes `count` pixels of `bytesPerPixel` (2 or 4) bytes each, stored
// little-endian at `stored`, into opaque colours at `line`.
void DecodeMaskedRow(const uchar* stored, qint64 count, int bytesPerPixel,
                     const PixelChannels& channels, QRgb* line);

// Whether the first `count` pixels at `stored` hold the same bits under
// `colourBits` as `reference` does.
bool SameColourBits(const uchar* stored, qint64 count, int bytesPerPixel, quint32 colourBits,
                    quint32 reference);

// The pixel stored at `stored`.
quint32 StoredPixel(const uchar* stored, int bytesPerPixel);

// Whether every pixel of a picture of 32 bits a pixel is `colour`.
bool AllOfColour(const uchar* firstLine, qsizetype bytesPerLine, int width, int height,
                 QRgb colour);
