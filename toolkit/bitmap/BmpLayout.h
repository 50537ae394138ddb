#pragma once

// The header check of a BMP file's bytes, and what it learns: enough to
// decode the pixels, or to write the plain header Qt's reader is given.
//
// Own code rather than Qt's reader, which only says that it could not read
// a file, where each refusal here names its reason; and Qt's reader (6.4
// and 6.8 alike) refuses the 52- and 56-byte headers, reads OS/2's
// Huffman-coded data (compression 3) as colour masks, and loads a file cut
// short, even one cut inside its last row's padding, with the missing rows
// as whatever memory held.

#include <QByteArray>
#include <QtGlobal>

struct BmpLayout
{
    quint32 InfoSize = 0;
    quint16 Planes = 0;
    int BitCount = 0;
    quint32 Compression = 0;
    qint64 Width = 0;
    qint64 Rows = 0;
    bool TopDown = false;
    quint32 Masks[3] = {0, 0, 0}; // red, green, blue; at 16 and 32 bits only
    qint64 PaletteStart = 0;
    qint64 PaletteEntries = 0;    // as many as the depth can use
    qint64 PaletteEntryBytes = 4; // 3 behind the 12-byte core header
    qint64 PixelStart = 0;
    // Zero bytes that stand in for the last row's padding where the file
    // ends inside it.
    qint64 MissingPadding = 0;
    bool Rle = false; // RLE8 or RLE4 data
};

// Refuses, with its reason (EInvalidGraphic), a header that is cut short, of
// an unknown size or declaring a picture too large, an encoding that is not
// read, colour masks that are no channels, and pixel data shorter than the
// header promises (BmpFileLoader.h). The bytes start with a file header
// whose signature has been checked.
BmpLayout CheckBmpHeader(const QByteArray& bytes);
