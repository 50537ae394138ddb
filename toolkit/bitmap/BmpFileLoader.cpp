#include "BmpFileLoader.h"

#include "BitmapErrors.h"
#include "JoinedBuffer.h"
#include "LocaleText.h"
#include "MaskedPixels.h"
#include "RegularFile.h"
#include "RlePixels.h"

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

constexpr QRgb kOpaqueBlack = 0xff000000u;

// The colour masks of 16- and 32-bit pixels without BI_BITFIELDS: 5 bits a
// channel, and 8.
constexpr quint32 kDefaultMasks16[3] = {0x7c00, 0x03e0, 0x001f};
constexpr quint32 kDefaultMasks32[3] = {0x00ff0000, 0x0000ff00, 0x000000ff};

[[noreturn]] void ThrowOpenError(const QString& path, const QString& systemText)
{
    throw EFOpenError(
        QStringLiteral("ファイル \"%1\". %2 は開けません").arg(path, WithinSentence(systemText)));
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
// reads, or to decode run-length data here.
struct Layout
{
    quint32 InfoSize = 0;
    quint16 Planes = 0;
    int BitCount = 0;
    quint32 Compression = kCompressionRgb;
    qint64 Width = 0;
    qint64 Rows = 0;
    bool TopDown = false;
    quint32 Masks[3] = {0, 0, 0}; // red, green, blue; at 16 and 32 bits only
    qint64 PaletteStart = 0;
    qint64 PaletteEntries = 0; // as many as the depth can use
    qint64 PixelStart = 0;
    // Zero bytes that stand in for the last row's padding where the file
    // ends inside it.
    qint64 MissingPadding = 0;
    bool Rle = false; // RLE8 or RLE4 data, decoded here
};

qint64 PaletteEntryBytes(const Layout& layout)
{
    return layout.InfoSize == kCoreHeaderBytes ? 3 : 4;
}

// Refuses a combination of planes, depth and compression that no decoder
// here reads.
void CheckEncoding(const Layout& layout)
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
void CheckMasks(const Layout& layout)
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

// Refuses, before decoding, headers that are cut short, of an unknown size or
// declaring a picture too large, encodings that are not read, and pixel data
// shorter than the header promises.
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
        paletteEnd += entries * PaletteEntryBytes(layout);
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

// Decodes RLE8 or RLE4 data into a picture of index 0, as Qt's reader, PIL
// and ImageMagick read it: a run that reaches past the end of its row is cut
// there, and a move may land on the row's end. Refuses data that moves
// outside the picture (readers disagree on where such data goes) or ends
// inside a run. Pixels the data does not reach (moves, early ends of line or
// of the data) keep index 0, the first palette colour.
QImage DecodeRle(const QByteArray& bytes, const Layout& layout)
{
    QImage image(static_cast<int>(layout.Width), static_cast<int>(layout.Rows),
                 QImage::Format_Indexed8);
    if (image.isNull()) {
        ThrowUndecodable(QStringLiteral("メモリが足りません"));
    }
    image.fill(0);
    image.setColorTable(
        PaletteColours(reinterpret_cast<const uchar*>(bytes.constData()) + layout.PaletteStart,
                       layout.PaletteEntries, PaletteEntryBytes(layout)));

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

// The file header and a plain 40-byte info header for the same picture and the
// usable palette in 4-byte entries: what the decoder reads in front of the
// file's own pixel data.
QByteArray PlainHeaders(const QByteArray& bytes, const Layout& layout)
{
    const qint64 headBytes = kFileHeaderBytes + kInfoHeaderBytes + layout.PaletteEntries * 4;
    QByteArray head;
    head.reserve(static_cast<qsizetype>(headBytes));
    head.append("BM", 2);
    Put32(head, static_cast<quint32>(headBytes + bytes.size() - layout.PixelStart +
                                     layout.MissingPadding));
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
    const qint64 entryBytes = PaletteEntryBytes(layout);
    for (qint64 i = 0; i < layout.PaletteEntries; ++i) {
        const qsizetype at = static_cast<qsizetype>(layout.PaletteStart + i * entryBytes);
        head.append(bytes.constData() + at, 3); // blue, green, red
        head.append('\0');
    }
    return head;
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

// Uncompressed pixels of 1, 4, 8 and 24 bits, through Qt's BMP reader.
QImage DecodeWithQt(const QByteArray& bytes, const Layout& layout)
{
    const QByteArray pixels = QByteArray::fromRawData(bytes.constData() + layout.PixelStart,
                                                      bytes.size() - layout.PixelStart);
    JoinedBuffer device(PlainHeaders(bytes, layout), pixels, layout.MissingPadding);
    device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QImageReader reader;
    reader.setDevice(&device);
    reader.setFormat("bmp");
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        // Every header the reader could refuse has been refused above with
        // its reason; what is left is a picture it could not allocate.
        ThrowUndecodable(QStringLiteral("画素データを復号できません (メモリが足りません)"));
    }
    return image;
}

// Refuses a picture that would show as nothing: every pixel of the
// transparent colour (the bottom-left one), while the file's pixels differ in
// their colour bits, as they do where channels wider than 8 bits differ only
// below the 8 bits kept.
void CheckSomethingShows(const QImage& image, const uchar* pixels, qint64 stride,
                         const Layout& layout)
{
    const QRgb key = image.pixel(0, image.height() - 1);
    if (!AllOfColour(image.constBits(), image.bytesPerLine(), image.width(), image.height(), key)) {
        return;
    }
    const int bytesPerPixel = layout.BitCount / 8;
    const quint32 colourBits = layout.Masks[0] | layout.Masks[1] | layout.Masks[2];
    const quint32 first = StoredPixel(pixels, bytesPerPixel);
    for (qint64 y = 0; y < layout.Rows; ++y) {
        if (!SameColourBits(pixels + y * stride, layout.Width, bytesPerPixel, colourBits, first)) {
            ThrowUndecodable(QStringLiteral(
                "画素の色の違いが 8 ビットの色に収まらず、どの画素も透明色になります"));
        }
    }
}

// Pixels of 16 and 32 bits, through their colour masks.
QImage DecodeMasked(const QByteArray& bytes, const Layout& layout)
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
    for (qint64 y = 0; y < layout.Rows; ++y) { // in stored order
        const qint64 row = layout.TopDown ? y : layout.Rows - 1 - y;
        DecodeMaskedRow(pixels + y * stride, layout.Width, bytesPerPixel, channels,
                        reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(row))));
    }
    CheckSomethingShows(image, pixels, stride, layout);
    return image;
}

QImage Decode(const QByteArray& bytes, const Layout& layout)
{
    const bool masked = layout.BitCount == 16 || layout.BitCount == 32;
    QImage image = layout.Rle ? DecodeRle(bytes, layout)
                   : masked   ? DecodeMasked(bytes, layout)
                              : DecodeWithQt(bytes, layout);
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
    const OpenedFolder current;
    return ReadBmpFile(current, fileName);
}

QByteArray ReadBmpFile(const OpenedFolder& folder, const QString& fileName)
{
    try {
        RegularFile file(folder, fileName);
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
        ThrowOpenError(folder.MessageName(fileName), e.SystemText());
    }
}

DecodedBmp DecodeBmpBytes(const QByteArray& bytes, PixelBudget* budget)
{
    if (bytes.isEmpty()) {
        return {};
    }
    CheckFileStart(bytes.constData(), bytes.size());
    if (bytes.size() > kMaxBmpFileBytes) {
        ThrowTooLong();
    }
    const Layout layout = CheckHeader(bytes);
    const qint64 pixels = layout.Width * layout.Rows;
    if (budget != nullptr && pixels > budget->Left) {
        ThrowUndecodable(
            QStringLiteral("この画像 (%1 画素) でフォルダーの画像の合計が上限 %2 画素を超えます")
                .arg(pixels)
                .arg(kMaxFolderPixels));
    }
    DecodedBmp decoded{Decode(bytes, layout), layout.BitCount};
    if (budget != nullptr) {
        budget->Left -= pixels;
    }
    return decoded;
}
