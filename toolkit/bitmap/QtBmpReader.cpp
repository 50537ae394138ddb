#include "QtBmpReader.h"

#include "BitmapErrors.h"

#include <QIODevice>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr quint32 kInfoHeaderBytes = 40;

// A read-only, seekable device over two byte arrays read as one, then as
// many zero bytes as asked for, so that a few bytes written in front of a
// large buffer (and a few after it) need no copy of the buffer.
class JoinedBuffer : public QIODevice
{
public:
    JoinedBuffer(QByteArray head, QByteArray tail, qint64 zeros)
        : head_(std::move(head)), tail_(std::move(tail)), zeros_(zeros)
    {}

    bool isSequential() const override { return false; }
    qint64 size() const override { return head_.size() + tail_.size() + zeros_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray head_;
    QByteArray tail_;
    qint64 zeros_;
};

qint64 JoinedBuffer::readData(char* data, qint64 maxSize)
{
    qint64 at = pos();
    qint64 done = 0;
    for (const QByteArray* part : {&head_, &tail_}) {
        const qint64 length = part->size();
        if (at < length && done < maxSize) {
            const qint64 count = std::min(length - at, maxSize - done);
            std::memcpy(data + done, part->constData() + at, static_cast<std::size_t>(count));
            done += count;
            at += count;
        }
        at -= length;
    }
    if (at >= 0 && at < zeros_ && done < maxSize) {
        const qint64 count = std::min(zeros_ - at, maxSize - done);
        std::memset(data + done, 0, static_cast<std::size_t>(count));
        done += count;
    }
    return done;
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

// The file header and a plain 40-byte info header for the same picture and the
// usable palette in 4-byte entries: what the decoder reads in front of the
// file's own pixel data.
QByteArray PlainHeaders(const QByteArray& bytes, const BmpLayout& layout)
{
    const qint64 headBytes = 14 + kInfoHeaderBytes + layout.PaletteEntries * 4;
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
    Put32(head, 0); // no compression
    Put32(head, 0); // image size: the decoder works it out
    Put32(head, 0); // no resolution
    Put32(head, 0);
    Put32(head, static_cast<quint32>(layout.PaletteEntries));
    Put32(head, 0); // colours important
    for (qint64 i = 0; i < layout.PaletteEntries; ++i) {
        const qsizetype at =
            static_cast<qsizetype>(layout.PaletteStart + i * layout.PaletteEntryBytes);
        head.append(bytes.constData() + at, 3); // blue, green, red
        head.append('\0');
    }
    return head;
}

} // namespace

QImage DecodeWithQt(const QByteArray& bytes, const BmpLayout& layout)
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
        // Every header the reader could refuse has been refused by the
        // header check with its reason; what is left is a picture it could
        // not allocate.
        ThrowUndecodable(QStringLiteral("画素データを復号できません (メモリが足りません)"));
    }
    return image;
}
