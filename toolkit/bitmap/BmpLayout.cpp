#include "BmpLayout.h"

#include "BitmapErrors.h"
#include "BmpFileLoader.h"

#include <QString>
#include <algorithm>
#include <iterator>

namespace {

constexpr qsizetype kFileHeaderBytes = 14;

// BITMAPCOREHEADER, the OS/2 1.x header with 16-bit dimensions.
constexpr quint32 kCoreHeaderBytes = 12;
// BITMAPINFOHEADER; BI_BITFIELDS masks follow it. The V2 (52 bytes) and V3
// (56) headers hold the red, green and blue masks (and alpha) in their place;
// V4 (108) and V5 (124) add colour space fields.
constexpr quint32 kInfoHeaderBytes = 40;
// OS/2 2.x: the fields of the 40-byte header, then 24 bytes of its own that
// say nothing a picture needs; its compression 3 is Huffman coding and 4 is
// 24-bit run-length data, neither of which is read.
constexpr quint32 kOs2InfoHeaderBytes = 64;
constexpr quint32 kKnownInfoHeaderBytes[] = {
    kCoreHeaderBytes, kInfoHeaderBytes, 52, 56, kOs2InfoHeaderBytes, 108, 124};
constexpr qsizetype kMaskBytes = 12;

constexpr quint32 kCompressionRgb = 0;
constexpr quint32 kCompressionRle8 = 1;
constexpr quint32 kCompressionRle4 = 2;
constexpr quint32 kCompressionBitfields = 3;

// The colour masks of 16- and 32-bit pixels without BI_BITFIELDS: 5 bits a
// channel, and 8.
constexpr quint32 kDefaultMasks16[3] = {0x7c00, 0x03e0, 0x001f};
constexpr quint32 kDefaultMasks32[3] = {0x00ff0000, 0x0000ff00, 0x000000ff};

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

bool IsKnownDepth(int bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
           bitCount == 32;
}

// Refuses a combination of planes, depth and compression that no decoder
// here reads.
void CheckEncoding(const BmpLayout& layout)
{
    if (layout.Planes != 1) {
        ThrowUndecodable(
            QStringLiteral("プレーン数 %1 は不正です (1 だけです)").arg(layout.Planes));
    }
    const int bitCount = layout.BitCount;
    if (!IsKnownDepth(bitCount)) {
        ThrowUndecodable(
            QStringLiteral("1 画素 %1 ビットの画像には対応していません").arg(bitCount));
    }
    const quint32 compression = layout.Compression;
    const bool os2 = layout.InfoSize == kOs2InfoHeaderBytes;
    if (compression > (os2 ? kCompressionRle4 : kCompressionBitfields)) {
        ThrowUndecodable(QStringLiteral("圧縮方式 %1 には対応していません").arg(compression));
    }
    const bool fits = compression == kCompressionRgb ||
                      (compression == kCompressionRle8 && bitCount == 8) ||
                      (compression == kCompressionRle4 && bitCount == 4) ||
                      (compression == kCompressionBitfields && (bitCount == 16 || bitCount == 32));
    if (!fits) {
        ThrowUndecodable(QStringLiteral("圧縮方式 %1 は 1 画素 %2 ビットの画像には使えません")
                             .arg(compression)
                             .arg(bitCount));
    }
}

// Refuses colour masks that do not describe channels of a pixel: bits that are
// not one run, past the pixel's depth or shared between channels. A channel
// may have any width from 1 to 32 bits (MaskedPixels.h widens it to 8), or
// none at all.
void CheckMasks(const BmpLayout& layout)
{
    quint32 seen = 0;
    for (const quint32 mask : layout.Masks) {
        const QString hex = QStringLiteral("0x%1").arg(mask, 8, 16, QLatin1Char('0'));
        const quint32 low = mask & (~mask + 1); // the lowest bit set
        const bool oneRun = mask == 0 || ((mask + low) & mask) == 0;
        const bool fits = layout.BitCount == 32 || (mask >> layout.BitCount) == 0;
        if (!oneRun || !fits) {
            ThrowUndecodable(QStringLiteral("色のマスク %1 は 1 画素 %2 ビットの色を表していません")
                                 .arg(hex)
                                 .arg(layout.BitCount));
        }
        if ((seen & mask) != 0) {
            ThrowUndecodable(QStringLiteral("色のマスク %1 がほかの色と重なっています").arg(hex));
        }
        seen |= mask;
    }
}

} // namespace

BmpLayout CheckBmpHeader(const QByteArray& bytes)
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

    BmpLayout layout;
    layout.InfoSize = infoSize;
    layout.PaletteEntryBytes = infoSize == kCoreHeaderBytes ? 3 : 4;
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
    if (width > kMaxBmpSide || rows > kMaxBmpSide) {
        ThrowUndecodable(QStringLiteral("幅 %1、高さ %2 は大きすぎます (一辺 %3 画素まで)")
                             .arg(width)
                             .arg(height)
                             .arg(kMaxBmpSide));
    }
    CheckEncoding(layout);

    // Colour masks (after a 40-byte header, inside the later ones), then the
    // palette, then the pixels (or later, where the file header says so).
    qint64 paletteStart = kFileHeaderBytes + infoSize;
    if (layout.Compression == kCompressionBitfields) {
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
        CheckMasks(layout);
    } else if (bitCount == 16 || bitCount == 32) {
        std::copy_n(bitCount == 16 ? kDefaultMasks16 : kDefaultMasks32, 3, layout.Masks);
    }
    layout.PaletteStart = paletteStart;

    qint64 paletteEnd = paletteStart;
    if (bitCount <= 8) {
        if (colorsUsed > 256) {
            ThrowUndecodable(QStringLiteral("パレットの色数 %1 は不正です").arg(colorsUsed));
        }
        const qint64 depthEntries = qint64{1} << bitCount;
        const qint64 entries = colorsUsed != 0 ? colorsUsed : depthEntries;
        paletteEnd += entries * layout.PaletteEntryBytes;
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
        // A file that ends inside the last row's padding still holds every
        // pixel; one that ends earlier does not.
        const qint64 stride = (width * bitCount + 31) / 32 * 4;
        const qint64 needed = stride * rows;
        const qint64 held = size - pixelStart;
        const qint64 lastRowBytes = (width * bitCount + 7) / 8;
        if (held < needed - stride + lastRowBytes) {
            ThrowUndecodable(
                QStringLiteral("画素データが途中で切れています (%1 バイト中 %2 バイト)")
                    .arg(needed)
                    .arg(held));
        }
        layout.MissingPadding = std::max<qint64>(0, needed - held);
    } else {
        layout.Rle = true;
    }
    return layout;
}
