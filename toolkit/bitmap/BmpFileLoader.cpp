#include "BmpFileLoader.h"

#include "BitmapErrors.h"
#include "JoinedBuffer.h"
#include "RegularFile.h"

#include <QDir>
#include <QImageReader>
#include <QList>
#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr qsizetype kFileHeaderBytes = 14;

// BITMAPCOREHEADER, the OS/2 1.x header with 16-bit dimensions.
constexpr quint32 kCoreHeaderBytes = 12;
// BITMAPINFOHEADER; BI_BITFIELDS masks follow it. The V2 (52 bytes) and V3
// (56) headers hold the red, green and blue masks (and alpha) in their place;
// V4 (108) and V5 (124) add colour space fields.
constexpr quint32 kInfoHeaderBytes = 40;
constexpr quint32 kKnownInfoHeaderBytes[] = {kCoreHeaderBytes, kInfoHeaderBytes, 52, 56, 108, 124};
constexpr qsizetype kMaskBytes = 12;

constexpr quint32 kCompressionRgb = 0;
constexpr quint32 kCompressionRle8 = 1;
constexpr quint32 kCompressionRle4 = 2;
constexpr quint32 kCompressionBitfields = 3;

constexpr QRgb kOpaqueBlack = 0xff000000u;

// The system's text without a closing full stop or trailing white space, so
// that it reads inside our sentence.
QString TrimmedSystemText(QString text)
{
    while (!text.isEmpty() &&
           (text.back().isSpace() || text.back() == u'.' || text.back() == u'\u3002')) {
        text.chop(1);
    }
    return text;
}

[[noreturn]] void ThrowOpenError(const QString& path, const QString& systemText)
{
    throw EFOpenError(QStringLiteral("ファイル \"%1\". %2 は開けません")
                          .arg(path, TrimmedSystemText(systemText)));
}

[[noreturn]] void ThrowUndecodable(const QString& reason)
{
    throw EInvalidGraphic(UndecodableBmpMessage(reason));
}

// The first bytes of a file that is not empty: too short for the file header,
// or not a bitmap.
void CheckFileStart(const char* data, qint64 size)
{
    if (size < kFileHeaderBytes) {
        throw EReadError(QStringLiteral("ストリームからの読み込みエラー"));
    }
    if (data[0] != 'B' || data[1] != 'M') {
        throw EInvalidGraphic(QStringLiteral("ビットマップイメージが不正です"));
    }
}

[[noreturn]] void ThrowTooLong()
{
    ThrowUndecodable(QStringLiteral("ファイルが %1 バイトを超えています").arg(kMaxBmpFileBytes));
}

// Little-endian fields; callers have checked that they lie inside the bytes.
quint16 U16(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
    return static_cast<quint16>(p[0] | (p[1] << 8));
}

quint32 U32(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
    return static_cast<quint32>(p[0]) | (static_cast<quint32>(p[1]) << 8) |
           (static_cast<quint32>(p[2]) << 16) | (static_cast<quint32>(p[3]) << 24);
}

qint32 I32(const QByteArray& bytes, qsizetype at)
{
    return static_cast<qint32>(U32(bytes, at));
}

void Put16(QByteArray& out, quint32 value)
{
    out.append(static_cast<char>(value & 0xff));
    out.append(static_cast<char>((value >> 8) & 0xff));
}

void Put32(QByteArray& out, quint32 value)
{
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

bool IsKnownDepth(int bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
           bitCount == 32;
}

// What the header check learned: enough to write the plain header the decoder
// reads, and to clear what RLE data skips after decoding.
struct Layout
{
    quint32 InfoSize = 0;
    quint16 Planes = 0;
    int BitCount = 0;
    quint32 Compression = kCompressionRgb;
    qint64 Width = 0;
    qint64 Rows = 0;
    bool TopDown = false;
    quint32 Masks[3] = {0, 0, 0}; // red, green, blue; with BI_BITFIELDS only
    qint64 PaletteStart = 0;
    qint64 PaletteEntries = 0; // as many as the depth can use
    qint64 PixelStart = 0;
    // Where RLE8 or RLE4 data starts; -1 for other layouts.
    qint64 RleStart = -1;
};

// Walks RLE8 or RLE4 data as the decoder will. Refuses data that would make it
// write past the end of a row, move outside the picture or run out of bytes
// inside a run; the decoder handles those by clipping, by wrapping into the
// neighbouring row or by using bytes it never read. Calls skip(row, from, to)
// for each stretch of a row the data leaves unwritten (by a move, an early end
// of line or an early end of the data); rows are counted in stored order.
template <typename Skip> void WalkRle(const QByteArray& bytes, const Layout& layout, Skip&& skip)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qint64 size = bytes.size();
    const qint64 width = layout.Width;
    const qint64 rows = layout.Rows;
    qint64 at = layout.RleStart;
    qint64 x = 0;
    qint64 y = 0;
    auto write = [&](qint64 count) {
        if (x + count > width) {
            ThrowUndecodable(QStringLiteral("RLE の連続 (%1 画素) が行 %2 の終わりを越えています")
                                 .arg(count)
                                 .arg(y));
        }
        x += count;
    };
    // Leaves the rest of row y and the rows up to (not including) toRow
    // unwritten, then goes to toX in toRow.
    auto skipTo = [&](qint64 toRow, qint64 toX) {
        if (toRow == y) {
            skip(y, x, toX);
        } else {
            skip(y, x, width);
            for (qint64 row = y + 1; row < toRow && row < rows; ++row) {
                skip(row, 0, width);
            }
            if (toRow < rows) {
                skip(toRow, 0, toX);
            }
        }
        x = toX;
        y = toRow;
    };
    const QString endsInsideARun = QStringLiteral("RLE データが連続の途中で終わっています");

    while (y < rows && at < size) {
        const int count = data[at++];
        if (count != 0) { // a run of one value
            if (at >= size) {
                ThrowUndecodable(endsInsideARun);
            }
            ++at;
            write(count);
            continue;
        }
        if (at >= size) {
            break; // a lone escape at the very end ends the picture
        }
        const int code = data[at++];
        if (code == 0) { // end of line
            skipTo(y + 1, 0);
        } else if (code == 1) { // end of bitmap
            break;
        } else if (code == 2) { // move right and up
            if (at + 2 > size) {
                ThrowUndecodable(endsInsideARun);
            }
            const qint64 toX = x + data[at];
            const qint64 toRow = y + data[at + 1];
            at += 2;
            if (toX >= width || toRow >= rows) {
                ThrowUndecodable(QStringLiteral("RLE の移動が画像の外に出ています"));
            }
            skipTo(toRow, toX);
        } else { // code pixels stored as they are, padded to a 16-bit word
            const qint64 stored = layout.BitCount == 8 ? code : (code + 1) / 2;
            if (at + stored > size) {
                ThrowUndecodable(endsInsideARun);
            }
            write(code);
            at += stored + (stored & 1);
        }
    }
    if (y < rows) {
        skipTo(rows, 0);
    }
}

// Refuses, before decoding, headers that are cut short, of an unknown size or
// declaring a picture too large to allocate, and pixel data shorter than the
// header promises.
Layout CheckHeader(const QByteArray& bytes)
{
    const qint64 size = bytes.size();
    if (size < kFileHeaderBytes + 4) {
        ThrowUndecodable(QStringLiteral("情報ヘッダーがありません"));
    }
    const qint64 dataOffset = U32(bytes, 10);
    const quint32 infoSize = U32(bytes, kFileHeaderBytes);
    if (std::find(std::begin(kKnownInfoHeaderBytes), std::end(kKnownInfoHeaderBytes), infoSize) ==
        std::end(kKnownInfoHeaderBytes)) {
        ThrowUndecodable(QStringLiteral("情報ヘッダーの大きさ %1 は不正です").arg(infoSize));
    }
    if (kFileHeaderBytes + qint64{infoSize} > size) {
        ThrowUndecodable(QStringLiteral("情報ヘッダーが途中で切れています"));
    }

    Layout layout;
    layout.InfoSize = infoSize;
    qint64 height = 0;
    qint64 colorsUsed = 0;
    if (infoSize == kCoreHeaderBytes) {
        layout.Width = U16(bytes, 18);
        height = U16(bytes, 20);
        layout.Planes = U16(bytes, 22);
        layout.BitCount = U16(bytes, 24);
    } else {
        layout.Width = I32(bytes, 18);
        height = I32(bytes, 22);
        layout.Planes = U16(bytes, 26);
        layout.BitCount = U16(bytes, 28);
        layout.Compression = U32(bytes, 30);
        colorsUsed = U32(bytes, 46);
    }
    const qint64 width = layout.Width;
    const int bitCount = layout.BitCount;

    if (width <= 0 || height == 0) {
        ThrowUndecodable(QStringLiteral("幅 %1、高さ %2 は不正です").arg(width).arg(height));
    }
    layout.TopDown = height < 0;
    layout.Rows = layout.TopDown ? -height : height;
    const qint64 rows = layout.Rows;
    if (width * rows > kMaxBmpPixels) {
        ThrowUndecodable(QStringLiteral("幅 %1、高さ %2 は大きすぎます (上限 %3 画素)")
                             .arg(width)
                             .arg(height)
                             .arg(kMaxBmpPixels));
    }

    // Colour masks (after a 40-byte header, inside the later ones), then the
    // palette, then the pixels (or later, where the file header says so).
    qint64 paletteStart = kFileHeaderBytes + infoSize;
    if (layout.Compression == kCompressionBitfields && infoSize != kCoreHeaderBytes) {
        const qint64 masksAt = kFileHeaderBytes + kInfoHeaderBytes;
        if (infoSize == kInfoHeaderBytes) {
            paletteStart += kMaskBytes;
            if (paletteStart > size) {
                ThrowUndecodable(QStringLiteral("色のマスクが途中で切れています"));
            }
        }
        for (int i = 0; i < 3; ++i) {
            layout.Masks[i] = U32(bytes, masksAt + 4 * i);
        }
    }
    layout.PaletteStart = paletteStart;
    layout.PixelStart = std::min(std::max(paletteStart, dataOffset), size);
    if (!IsKnownDepth(bitCount)) {
        return layout; // the decoder refuses it with its own reason
    }

    qint64 paletteEnd = paletteStart;
    if (bitCount <= 8) {
        if (colorsUsed > 256) {
            ThrowUndecodable(QStringLiteral("パレットの色数 %1 は不正です").arg(colorsUsed));
        }
        const qint64 depthEntries = qint64{1} << bitCount;
        const qint64 entries = colorsUsed != 0 ? colorsUsed : depthEntries;
        paletteEnd += entries * (infoSize == kCoreHeaderBytes ? 3 : 4);
        if (paletteEnd > size) {
            ThrowUndecodable(QStringLiteral("パレット (%1 色) が途中で切れています").arg(entries));
        }
        // Entries past what the depth can index are never used.
        layout.PaletteEntries = std::min(entries, depthEntries);
    }
    const qint64 pixelStart = std::max(paletteEnd, dataOffset);
    if (pixelStart >= size) {
        ThrowUndecodable(QStringLiteral("画素データがありません"));
    }
    layout.PixelStart = pixelStart;
    const quint32 compression = layout.Compression;
    if (compression == kCompressionRgb || compression == kCompressionBitfields) {
        const qint64 stride = (width * bitCount + 31) / 32 * 4;
        const qint64 needed = stride * rows;
        if (pixelStart + needed > size) {
            ThrowUndecodable(
                QStringLiteral("画素データが途中で切れています (%1 バイト中 %2 バイト)")
                    .arg(needed)
                    .arg(size - pixelStart));
        }
    } else if ((compression == kCompressionRle8 && bitCount == 8) ||
               (compression == kCompressionRle4 && bitCount == 4)) {
        layout.RleStart = pixelStart;
        WalkRle(bytes, layout, [](qint64, qint64, qint64) {});
    }
    return layout;
}

// The file header and a plain 40-byte info header for the same picture, the
// masks that BI_BITFIELDS needs and the usable palette in 4-byte entries: what
// the decoder reads in front of the file's own pixel data.
QByteArray PlainHeaders(const QByteArray& bytes, const Layout& layout)
{
    const bool masks = layout.Compression == kCompressionBitfields;
    const qint64 headBytes =
        kFileHeaderBytes + kInfoHeaderBytes + (masks ? kMaskBytes : 0) + layout.PaletteEntries * 4;
    QByteArray head;
    head.reserve(static_cast<qsizetype>(headBytes));
    head.append("BM", 2);
    Put32(head, static_cast<quint32>(headBytes + bytes.size() - layout.PixelStart));
    Put32(head, 0); // reserved
    Put32(head, static_cast<quint32>(headBytes));

    Put32(head, kInfoHeaderBytes);
    Put32(head, static_cast<quint32>(layout.Width));
    Put32(head, static_cast<quint32>(layout.TopDown ? -layout.Rows : layout.Rows));
    Put16(head, layout.Planes);
    Put16(head, static_cast<quint32>(layout.BitCount));
    Put32(head, layout.Compression);
    Put32(head, 0); // image size: the decoder works it out
    Put32(head, 0); // no resolution
    Put32(head, 0);
    Put32(head, static_cast<quint32>(layout.PaletteEntries));
    Put32(head, 0); // colours important
    if (masks) {
        for (const quint32 mask : layout.Masks) {
            Put32(head, mask);
        }
    }
    const qint64 entryBytes = layout.InfoSize == kCoreHeaderBytes ? 3 : 4;
    for (qint64 i = 0; i < layout.PaletteEntries; ++i) {
        const qsizetype at = static_cast<qsizetype>(layout.PaletteStart + i * entryBytes);
        head.append(bytes.constData() + at, 3); // blue, green, red
        head.append('\0');
    }
    return head;
}

// The decoder leaves the pixels that RLE data skips as it found the memory;
// they become index 0, the first palette colour.
void ClearSkippedPixels(const QByteArray& bytes, const Layout& layout, QImage& image)
{
    if (layout.RleStart < 0 || image.format() != QImage::Format_Indexed8 ||
        image.width() != layout.Width || image.height() != layout.Rows) {
        return;
    }
    WalkRle(bytes, layout, [&](qint64 row, qint64 from, qint64 to) {
        if (from < to) {
            const qint64 line = layout.TopDown ? row : layout.Rows - 1 - row;
            std::memset(image.scanLine(static_cast<int>(line)) + from, 0,
                        static_cast<std::size_t>(to - from));
        }
    });
}

// Indexed pictures get a colour for every index the depth allows, so that
// nothing depends on how a conversion treats an index past the palette.
void CompleteColourTable(QImage& image)
{
    const qsizetype entries = image.format() == QImage::Format_Indexed8 ? 256 : 2;
    QList<QRgb> table = image.colorTable();
    if (table.size() < entries) {
        table.resize(entries, kOpaqueBlack);
        image.setColorTable(table);
    }
}

QImage Decode(const QByteArray& bytes, const Layout& layout)
{
    const QByteArray pixels = QByteArray::fromRawData(bytes.constData() + layout.PixelStart,
                                                      bytes.size() - layout.PixelStart);
    JoinedBuffer device(PlainHeaders(bytes, layout), pixels);
    device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QImageReader reader;
    reader.setDevice(&device);
    reader.setFormat("bmp");
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        ThrowUndecodable(reader.errorString());
    }
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_Indexed8:
        CompleteColourTable(image);
        break;
    case QImage::Format_RGB32:
        break;
    default: // not from a plain header; kept general all the same
        image = image.convertToFormat(QImage::Format_RGB32);
        break;
    }
    return image;
}

} // namespace

QString UndecodableBmpMessage(const QString& reason)
{
    return QStringLiteral("ビットマップイメージを読み込めません: %1").arg(reason);
}

QByteArray ReadBmpFile(const QString& fileName)
{
    const QString path = QDir::current().absoluteFilePath(fileName);
    try {
        RegularFile file(path);
        char start[kFileHeaderBytes];
        const qint64 started = file.Read(start, kFileHeaderBytes);
        if (started == 0) {
            return {};
        }
        CheckFileStart(start, started);
        if (file.Size() > kMaxBmpFileBytes) {
            ThrowTooLong();
        }
        // As long as the file was when opened...
        QByteArray bytes(static_cast<qsizetype>(std::max<qint64>(file.Size(), kFileHeaderBytes)),
                         Qt::Uninitialized);
        std::memcpy(bytes.data(), start, kFileHeaderBytes);
        qint64 length = kFileHeaderBytes;
        length += file.Read(bytes.data() + length, bytes.size() - length);
        bytes.resize(static_cast<qsizetype>(length));
        // ... and, should it have grown since, on to one byte past the cap,
        // which tells that it is too long.
        char chunk[16 * 1024];
        while (length <= kMaxBmpFileBytes) {
            const qint64 got =
                file.Read(chunk, std::min<qint64>(sizeof chunk, kMaxBmpFileBytes + 1 - length));
            if (got == 0) {
                break;
            }
            bytes.append(chunk, static_cast<qsizetype>(got));
            length += got;
        }
        return bytes;
    } catch (const FileAccessError& e) {
        ThrowOpenError(path, e.SystemText());
    }
}

DecodedBmp DecodeBmpBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty()) {
        return {};
    }
    CheckFileStart(bytes.constData(), bytes.size());
    if (bytes.size() > kMaxBmpFileBytes) {
        ThrowTooLong();
    }
    const Layout layout = CheckHeader(bytes);
    QImage image = Decode(bytes, layout);
    ClearSkippedPixels(bytes, layout, image);
    return {std::move(image), layout.BitCount};
}
