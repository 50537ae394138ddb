#include "BmpFileLoader.h"

#include "BitmapErrors.h"
#include "BmpLayout.h"
#include "MaskedPixels.h"
#include "QtBmpReader.h"
#include "RegularFile.h"
#include "RleDecode.h"

#include <QList>
#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype kFileHeaderBytes = 14;

constexpr QRgb kOpaqueBlack = 0xff000000u;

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

// Indexed pictures get a colour for every index the depth allows, so that
// nothing depends on how a conversion treats an index past the palette: Qt's
// reader keeps a palette as short as the file's, whatever its pixels index.
void CompleteColourTable(QImage& image)
{
    const qsizetype entries = image.format() == QImage::Format_Indexed8 ? 256 : 2;
    QList<QRgb> table = image.colorTable();
    if (table.size() < entries) {
        table.resize(entries, kOpaqueBlack);
        image.setColorTable(table);
    }
}

QImage Decode(const QByteArray& bytes, const BmpLayout& layout)
{
    const bool masked = layout.BitCount == 16 || layout.BitCount == 32;
    QImage image = layout.Rle ? DecodeRle(bytes, layout)
                   : masked   ? DecodeMasked(bytes, layout)
                              : DecodeWithQt(bytes, layout);
    if (image.colorCount() > 0) {
        CompleteColourTable(image);
    }
    return image;
}

} // namespace

QByteArray ReadBmpFile(const QString& fileName)
{
    const OpenedFolder current;
    return ReadBmpFile(current, fileName);
}

QByteArray ReadBmpFile(const OpenedFolder& folder, const QString& fileName)
{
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
    const BmpLayout layout = CheckBmpHeader(bytes);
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
