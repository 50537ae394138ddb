#include "RleDecode.h"

#include "BitmapErrors.h"
#include "Untraced.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Writes `count` pixels of an encoded run at `line`: the index `value` at 8
// bits a pixel, or at 4 bits its two halves in turn, high first.
AQUARIUM_UNTRACED void FillRun(uchar* line, qint64 count, uchar value, int bitCount)
{
    if (bitCount == 8) {
        std::memset(line, value, static_cast<std::size_t>(count));
        return;
    }
    const uchar halves[2] = {static_cast<uchar>(value >> 4), static_cast<uchar>(value & 0x0f)};
    for (qint64 i = 0; i < count; ++i) {
        line[i] = halves[i & 1];
    }
}

// Writes the first `count` pixels stored at `stored`, one byte a pixel at 8
// bits, two (high half first) at 4 bits.
AQUARIUM_UNTRACED void CopyStored(uchar* line, const uchar* stored, qint64 count, int bitCount)
{
    if (bitCount == 8) {
        std::memcpy(line, stored, static_cast<std::size_t>(count));
        return;
    }
    for (qint64 i = 0; i < count; ++i) {
        const uchar pair = stored[i / 2];
        line[i] = (i & 1) != 0 ? pair & 0x0f : pair >> 4;
    }
}

// The colours of `count` palette entries of `entryBytes` (3 or 4) bytes each,
// stored blue, green, red.
AQUARIUM_UNTRACED QList<QRgb> PaletteColours(const uchar* entries, qint64 count, qint64 entryBytes)
{
    QList<QRgb> table(static_cast<qsizetype>(count));
    QRgb* colour = table.data();
    for (qint64 i = 0; i < count; ++i) {
        const uchar* entry = entries + i * entryBytes;
        colour[i] = qRgb(entry[2], entry[1], entry[0]);
    }
    return table;
}

} // namespace

QImage DecodeRle(const QByteArray& bytes, const BmpLayout& layout)
{
    QImage image(static_cast<int>(layout.Width), static_cast<int>(layout.Rows),
                 QImage::Format_Indexed8);
    if (image.isNull()) {
        ThrowUndecodable(QStringLiteral("メモリが足りません"));
    }
    image.fill(0);
    image.setColorTable(
        PaletteColours(reinterpret_cast<const uchar*>(bytes.constData()) + layout.PaletteStart,
                       layout.PaletteEntries, layout.PaletteEntryBytes));

    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();
    const qint64 width = layout.Width;
    const qint64 rows = layout.Rows;
    const int bitCount = layout.BitCount;
    qint64 at = layout.PixelStart;
    qint64 x = 0;
    qint64 y = 0; // in stored order
    auto line = [&] {
        return image.scanLine(static_cast<int>(layout.TopDown ? y : rows - 1 - y)) + x;
    };
    const QString endsInsideARun = QStringLiteral("RLE データが連続の途中で終わっています");

    while (y < rows && at < size) {
        const int count = data[at++];
        if (count != 0) { // a run of one value
            if (at >= size) {
                ThrowUndecodable(endsInsideARun);
            }
            const qint64 shown = std::min<qint64>(count, width - x);
            FillRun(line(), shown, data[at++], bitCount);
            x += shown;
            continue;
        }
        if (at >= size) {
            break; // a lone escape at the very end ends the picture
        }
        const int code = data[at++];
        if (code == 0) { // end of line
            x = 0;
            ++y;
        } else if (code == 1) { // end of bitmap
            break;
        } else if (code == 2) { // move right and up
            if (at + 2 > size) {
                ThrowUndecodable(endsInsideARun);
            }
            const qint64 toX = x + data[at];
            const qint64 toRow = y + data[at + 1];
            at += 2;
            if (toX > width || toRow >= rows) {
                ThrowUndecodable(QStringLiteral("RLE の移動が画像の外に出ています"));
            }
            x = toX;
            y = toRow;
        } else { // code pixels stored as they are, padded to a 16-bit word
            const qint64 stored = bitCount == 8 ? code : (code + 1) / 2;
            if (at + stored > size) {
                ThrowUndecodable(endsInsideARun);
            }
            const qint64 shown = std::min<qint64>(code, width - x);
            CopyStored(line(), data + at, shown, bitCount);
            x += shown;
            at += stored + (stored & 1);
        }
    }
    return image;
}
