#include "PilOracle.h"

#include "BmpHeader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRgb>
#include <QTemporaryDir>

// Where the loader and PIL (9.4 on Debian 12, 11 on Debian 13) knowingly
// differ, and what the oracle does there. Every other file PIL reads must come
// out pixel for pixel the same.
//
//   case                                the loader                  PIL                         oracle
//   ----------------------------------  --------------------------  --------------------------  -----------
//   52- and 56-byte headers, mask       reads them                  refuses them                not compared
//   layouts other than R5G6B5,
//   X1R5G5B5 and the 8-bit orders,
//   RLE data that ends early
//   the transparency rule, and alpha    one colour cleared, the     the file's colours and      PIL's
//                                       rest opaque, alpha ignored  alpha                       colours
//                                                                                               keyed by
//                                                                                               the same
//                                                                                               rule
//   16-bit channels                     bits repeated below         value * 255 / largest,      1 level
//                                       themselves (31 -> 255,      rounded down (4 -> 32)      apart
//                                       4 -> 33)                                                allowed
//   palette length                      colours-used (or the        the same, but an index      an index
//                                       depth's count); an index    past it shows a grey of     past it is
//                                       past it is opaque black     its own value               not compared
//   pixel data that starts elsewhere    after the palette, or at    at the offset, or after a   not compared
//   (an offset inside the palette, or   the offset if later         palette of 4-byte entries
//   a 12-byte header's palette with                                 when the offset is the
//   the offset at the header's end)                                 header's end
//   every mask 0 in a 32-bit file       black                       blue, green, red, alpha     not compared
//   a grey palette (entry i is grey i,  its colours                 read as 8-bit grey or 1-bit not compared
//   or black and white) at another                                  pixels whatever the depth
//   depth than 8 (or 1)
//   RLE: a run stored as it is that     cut at the row's end        carried on into the next    not compared
//   reaches past a row's end                                        row
//   RLE: an end of line at a row's      goes on to the next row     ignored                     not compared
//   start
//   RLE: a move                         moves by the two bytes      moves by the two bytes      not compared
//                                       after its code              after those
//   RLE4: a run stored as it is of an   every pixel                 drops the last              not compared
//   odd number of pixels
//   RLE: runs stored as they are        padded to a 16-bit word     padded to an even place in  not compared
//   starting at an odd place            from the run's start        the file
//
// Pixels and files left out are counted as not compared, never as the same.

namespace {

using oracle::Header;
using oracle::ReadHeader;

// Reads <folder>/<i>.bmp for each i and writes <i>.out: "ok W H MODE\n",
// the RGB bytes and, for palette, grey and bilevel pictures, one index a
// pixel; or "refused: <exception>\n".
const char* const kPilReader = R"(import sys
from PIL import Image
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    try:
        with Image.open(f"{folder}/{i}.bmp", formats=["BMP"]) as im:
            im.load()
            rgb = im.convert("RGB").tobytes()
            if im.mode in ("P", "L"):
                indices = im.tobytes()
            elif im.mode == "1":
                indices = bytes(1 if v else 0 for v in im.getdata())
            else:
                indices = b""
            out = f"ok {im.size[0]} {im.size[1]} {im.mode}\n".encode() + rgb + indices
    except Exception as e:
        out = f"refused: {type(e).__name__}: {e}\n".encode()
    with open(f"{folder}/{i}.out", "wb") as f:
        f.write(out)
)";

// Where PIL reads the pixels.
qint64 PilPixelStart(const Header& h)
{
    if (h.Offset == 0) {
        return h.PaletteEnd(); // where its reading of the headers ends
    }
    if (h.Offset == 14 + h.InfoSize && h.BitCount <= 8) {
        const qint64 colours = h.ColoursUsed != 0 ? h.ColoursUsed : qint64{1} << h.BitCount;
        return h.Offset + 4 * colours;
    }
    return h.Offset;
}

// Follows RLE data as the loader reads it and says where PIL would place a
// pixel elsewhere; empty where it places every one the same.
std::string RlePlacedElsewhere(const QByteArray& bytes, const Header& h)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();
    const qint64 width = h.Width;
    const bool four = h.BitCount == 4;
    qint64 at = h.PixelStart();
    qint64 x = 0, y = 0; // the same for both without moves
    while (y < h.Rows && at < size) {
        const int count = data[at++];
        if (count != 0) {
            if (at >= size) {
                break;
            }
            ++at;
            x += std::min<qint64>(count, width - x);
            continue;
        }
        if (at >= size) {
            break;
        }
        const int code = data[at++];
        if (code == 0) {
            if (x == 0) {
                return "an end of line at a row's start, which PIL ignores";
            }
            x = 0;
            ++y;
        } else if (code == 1) {
            break;
        } else if (code == 2) {
            return "a move, whose distances PIL reads from the two bytes after them";
        } else {
            if (four && code % 2 != 0) {
                return "an RLE4 run stored as it is of an odd length, whose last pixel PIL drops";
            }
            if (x + code > width) {
                return "a run stored as it is past a row's end, which PIL carries on";
            }
            if (at % 2 != 0) {
                return "a run stored as it is at an odd place, which PIL pads otherwise";
            }
            const qint64 stored = four ? (code + 1) / 2 : code;
            x += code;
            at += stored + (stored & 1);
        }
    }
    return {};
}

} // namespace

std::vector<PilReading> ReadWithPil(const QString& python, const std::vector<QByteArray>& files)
{
    QTemporaryDir folder;
    if (!folder.isValid()) {
        return {};
    }
    const QDir dir(folder.path());
    for (std::size_t i = 0; i < files.size(); ++i) {
        QFile file(dir.filePath(QStringLiteral("%1.bmp").arg(i)));
        if (!file.open(QIODevice::WriteOnly) || file.write(files[i]) != files[i].size()) {
            return {};
        }
    }
    QProcess reader;
    reader.start(python, {QStringLiteral("-c"), QString::fromUtf8(kPilReader), folder.path(),
                          QString::number(files.size())});
    if (!reader.waitForFinished(600000) || reader.exitStatus() != QProcess::NormalExit ||
        reader.exitCode() != 0) {
        std::fprintf(stderr, "PIL reader failed: %s\n", reader.readAllStandardError().constData());
        return {};
    }
    std::vector<PilReading> readings(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        QFile file(dir.filePath(QStringLiteral("%1.out").arg(i)));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QByteArray out = file.readAll();
        const qsizetype lineEnd = out.indexOf('\n');
        const QList<QByteArray> words = out.left(lineEnd).split(' ');
        PilReading& r = readings[i];
        if (words.value(0) != "ok" || words.size() != 4) {
            r.Refusal = out.left(lineEnd).toStdString();
            continue;
        }
        r.Width = words[1].toInt();
        r.Height = words[2].toInt();
        r.Mode = words[3].toStdString();
        const qsizetype pixels = qsizetype(r.Width) * r.Height;
        r.Rgb = out.mid(lineEnd + 1, pixels * 3);
        r.Indices = out.mid(lineEnd + 1 + pixels * 3);
        const bool indexed = r.Mode == "P" || r.Mode == "L" || r.Mode == "1";
        r.Read = r.Rgb.size() == pixels * 3 && r.Indices.size() == (indexed ? pixels : 0);
        if (!r.Read) {
            r.Refusal = "a reading of the wrong length";
        }
    }
    return readings;
}

OracleVerdict CompareWithPil(const QByteArray& bytes, const TBitmap& loaded, const PilReading& pil)
{
    if (loaded.Empty()) {
        return NotCompared("no picture");
    }
    if (!pil.Read) {
        return NotCompared("PIL refuses it: " + pil.Refusal);
    }
    const Header h = ReadHeader(bytes);
    if (PilPixelStart(h) != h.PixelStart()) {
        return NotCompared("PIL reads the pixels from another place");
    }
    if (h.BitCount == 32 && h.Compression == 3 && h.Masks[0] == 0 && h.Masks[1] == 0 &&
        h.Masks[2] == 0) {
        return NotCompared("every mask 0, which PIL reads as blue, green, red and alpha");
    }
    if ((pil.Mode == "L" && h.BitCount != 8) || (pil.Mode == "1" && h.BitCount != 1)) {
        return NotCompared("a grey palette at a depth PIL reads as 8-bit grey or 1-bit");
    }
    if (h.Compression == 1 || h.Compression == 2) {
        const std::string elsewhere = RlePlacedElsewhere(bytes, h);
        if (!elsewhere.empty()) {
            return NotCompared(elsewhere);
        }
    }
    const qint64 entries = h.PaletteEntries();
    OracleReading reading;
    reading.Name = "PIL";
    reading.Width = pil.Width;
    reading.Height = pil.Height;
    reading.Colour = [&pil](int x, int y) {
        const qsizetype at = (qsizetype(y) * pil.Width + x) * 3;
        return qRgb(quint8(pil.Rgb[at]), quint8(pil.Rgb[at + 1]), quint8(pil.Rgb[at + 2]));
    };
    reading.Comparable = [&pil, entries](int x, int y) {
        return pil.Indices.isEmpty() || quint8(pil.Indices[qsizetype(y) * pil.Width + x]) < entries;
    };
    reading.Tolerance = h.BitCount == 16 ? 1 : 0;
    return CompareWithReading(loaded, h.BitCount, reading);
}
