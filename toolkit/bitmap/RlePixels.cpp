/*
 * Loops that write one index byte for each pixel at either bit depth and build the colour table.
 * No bounds are checked here: the caller must first limit counts to the row and the stored data.
 */
#include "RlePixels.h"

#include <cstddef>
#include <cstring>

void FillRun(uchar* line, qint64 count, uchar value, int bitCount)
{
    if (bitCount == 8) {
        std::memset(line, value, static_cast<std::size_t>(count));
        return;
    }
    const uchar halves[2] = {static_cast<uchar>(value >> 4), static_cast<uchar>(value & 0x0f)};
    for (qint64 i = 0; i < count; ++i) {
        // Value 0x3A with count 5 writes 3, 10, 3, 10, 3.
        line[i] = halves[i & 1];
    }
}

void CopyStored(uchar* line, const uchar* stored, qint64 count, int bitCount)
{
    if (bitCount == 8) {
        std::memcpy(line, stored, static_cast<std::size_t>(count));
        return;
    }
    for (qint64 i = 0; i < count; ++i) {
        const uchar pair = stored[i / 2];
        // Bytes 0x12 0x34 with count 3 give 1, 2, 3.
        line[i] = (i & 1) != 0 ? pair & 0x0f : pair >> 4;
    }
}

QList<QRgb> PaletteColours(const uchar* entries, qint64 count, qint64 entryBytes)
{
    QList<QRgb> table;
    table.reserve(static_cast<qsizetype>(count));
    for (qint64 i = 0; i < count; ++i) {
        const uchar* entry = entries + i * entryBytes;
        table.append(qRgb(entry[2], entry[1], entry[0]));
    }
    return table;
}
