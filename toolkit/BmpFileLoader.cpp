#include "BmpFileLoader.h"

#include "BitmapErrors.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kFileHeaderBytes = 14;

// BITMAPCOREHEADER, the OS/2 1.x header with 16-bit dimensions.
constexpr quint32 kCoreHeaderBytes = 12;
// BITMAPINFOHEADER; BI_BITFIELDS masks follow it, later headers hold them.
constexpr quint32 kInfoHeaderBytes = 40;

constexpr quint32 kCompressionRgb = 0;
constexpr quint32 kCompressionRle8 = 1;
constexpr quint32 kCompressionRle4 = 2;
constexpr quint32 kCompressionBitfields = 3;

// The system's text for an errno value, without a closing full stop or
// trailing white space, so that it reads inside our sentence.
QString SystemErrorText(int error)
{
    QString text = QString::fromLocal8Bit(std::strerror(error));
    while (!text.isEmpty() &&
           (text.back().isSpace() || text.back() == u'.' || text.back() == u'\u3002')) {
        text.chop(1);
    }
    return text;
}

[[noreturn]] void ThrowOpenError(const QString& path, int error)
{
    throw EFOpenError(
        QStringLiteral("ファイル \"%1\". %2 は開けません").arg(path, SystemErrorText(error)));
}

[[noreturn]] void ThrowUndecodable(const QString& reason)
{
    throw EInvalidGraphic(UndecodableBmpMessage(reason));
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : Fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { ::close(Fd_); }

    int Get() const { return Fd_; }

private:
    int Fd_;
};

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

// What the header check learned, for use after decoding.
struct Layout
{
    int BitCount = 0;
    qint64 Width = 0;
    qint64 Rows = 0;
    bool TopDown = false;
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

// Refuses, before decoding, headers that are cut short or declare a picture
// too large to allocate, and pixel data shorter than the header promises.
Layout CheckHeader(const QByteArray& bytes)
{
    const qint64 size = bytes.size();
    if (size < kFileHeaderBytes + 4) {
        ThrowUndecodable(QStringLiteral("情報ヘッダーがありません"));
    }
    const qint64 dataOffset = U32(bytes, 10);
    const qint64 infoSize = U32(bytes, kFileHeaderBytes);
    if (infoSize != kCoreHeaderBytes && infoSize < 16) {
        ThrowUndecodable(QStringLiteral("情報ヘッダーの大きさ %1 は不正です").arg(infoSize));
    }
    if (kFileHeaderBytes + infoSize > size) {
        ThrowUndecodable(QStringLiteral("情報ヘッダーが途中で切れています"));
    }

    Layout layout;
    qint64 height = 0;
    quint32 compression = kCompressionRgb;
    qint64 colorsUsed = 0;
    if (infoSize == kCoreHeaderBytes) {
        layout.Width = U16(bytes, 18);
        height = U16(bytes, 20);
        layout.BitCount = U16(bytes, 24);
    } else {
        layout.Width = I32(bytes, 18);
        height = I32(bytes, 22);
        layout.BitCount = U16(bytes, 28);
        if (infoSize >= 20) {
            compression = U32(bytes, 30);
        }
        if (infoSize >= 36) {
            colorsUsed = U32(bytes, 46);
        }
    }
    const qint64 width = layout.Width;
    const int bitCount = layout.BitCount;

    if (width <= 0 || height == 0) {
        ThrowUndecodable(QStringLiteral("幅 %1、高さ %2 は不正です").arg(width).arg(height));
    }
    layout.TopDown = height < 0;
    layout.Rows = layout.TopDown ? -height : height;
    const qint64 rows = layout.Rows;
    if (width * rows > kMaxBmpPictureBytes / 4) {
        ThrowUndecodable(QStringLiteral("幅 %1、高さ %2 は大きすぎます (上限 %3 MiB)")
                             .arg(width)
                             .arg(height)
                             .arg(kMaxBmpPictureBytes / (1024 * 1024)));
    }
    if (!IsKnownDepth(bitCount)) {
        return layout; // the decoder refuses it with its own reason
    }

    // Colour masks, then the palette, then the pixels (or later, where the file
    // header says so).
    qint64 paletteStart = kFileHeaderBytes + infoSize;
    if (infoSize == kInfoHeaderBytes && compression == kCompressionBitfields) {
        paletteStart += 12;
    }
    qint64 paletteEnd = paletteStart;
    if (bitCount <= 8) {
        if (colorsUsed > 256) {
            ThrowUndecodable(QStringLiteral("パレットの色数 %1 は不正です").arg(colorsUsed));
        }
        const qint64 entries = colorsUsed != 0 ? colorsUsed : (qint64{1} << bitCount);
        paletteEnd += entries * (infoSize == kCoreHeaderBytes ? 3 : 4);
        if (paletteEnd > size) {
            ThrowUndecodable(QStringLiteral("パレット (%1 色) が途中で切れています").arg(entries));
        }
    }
    const qint64 pixelStart = std::max(paletteEnd, dataOffset);
    if (pixelStart >= size) {
        ThrowUndecodable(QStringLiteral("画素データがありません"));
    }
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

} // namespace

QString UndecodableBmpMessage(const QString& reason)
{
    return QStringLiteral("ビットマップイメージを読み込めません: %1").arg(reason);
}

QByteArray ReadBmpFile(const QString& fileName)
{
    const QString path = QDir::current().absoluteFilePath(fileName);
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.contains('\0')) {
        ThrowOpenError(path, ENOENT);
    }

    int fd = -1;
    do {
        fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        ThrowOpenError(path, errno);
    }
    const FileDescriptor file(fd);

    // Opening a directory read-only succeeds on Linux; reading it does not.
    struct stat info
    {
    };
    if (::fstat(file.Get(), &info) != 0) {
        ThrowOpenError(path, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        ThrowOpenError(path, EISDIR);
    }

    const qint64 limit = kMaxBmpFileBytes + 1;
    QByteArray bytes;
    if (S_ISREG(info.st_mode) && info.st_size > 0) {
        bytes.reserve(static_cast<qsizetype>(std::min<qint64>(info.st_size, limit)));
    }
    char chunk[16 * 1024];
    while (bytes.size() < limit) {
        const auto wanted =
            static_cast<size_t>(std::min<qint64>(sizeof chunk, limit - bytes.size()));
        const ssize_t got = ::read(file.Get(), chunk, wanted);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowOpenError(path, errno);
        }
        if (got == 0) {
            break;
        }
        bytes.append(chunk, static_cast<qsizetype>(got));
    }
    return bytes;
}

DecodedBmp DecodeBmpBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty()) {
        return {};
    }
    if (bytes.size() < kFileHeaderBytes) {
        throw EReadError(QStringLiteral("ストリームからの読み込みエラー"));
    }
    if (bytes[0] != 'B' || bytes[1] != 'M') {
        throw EInvalidGraphic(QStringLiteral("ビットマップイメージが不正です"));
    }
    if (bytes.size() > kMaxBmpFileBytes) {
        ThrowUndecodable(QStringLiteral("ファイルが %1 MiB を超えています")
                             .arg(kMaxBmpFileBytes / (1024 * 1024)));
    }
    const Layout layout = CheckHeader(bytes);

    const int limit = QImageReader::allocationLimit();
    if (limit <= 0 || limit > kImageReaderAllocationLimitMiB) {
        QImageReader::setAllocationLimit(kImageReaderAllocationLimitMiB);
    }

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader;
    reader.setDevice(&buffer);
    reader.setFormat("bmp");
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        ThrowUndecodable(reader.errorString());
    }
    ClearSkippedPixels(bytes, layout, image);
    return {image, layout.BitCount};
}
