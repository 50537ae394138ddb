// Bitmaps written by everyday tools from the program's own sprite: each loads
// and shows the picture it was written from, with the transparency rule
// applied. The files are written at test time by the tools themselves
// (ImageMagick, PIL, netpbm, Qt); a row whose tool is not installed is
// skipped, or fails where every tool is required (AQUARIUM_REQUIRE_ALL).
// A file is judged by its pixels alone: the header size, depth and
// compression a tool picks differ between its versions (ImageMagick 6 writes
// a bilevel picture with a 124-byte header, 7 with a 108-byte one), so they
// are recorded as the row's properties, not asserted.

#include "BmpFileLoader.h"
#include "BmpWriter.h"
#include "PythonWithPil.h"
#include "ScratchFolder.h"
#include "TBitmap.h"
#if AQUARIUM_STB_ORACLE
#include "StbOracle.h"
#endif

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#ifndef AQUARIUM_REQUIRE_ALL
#define AQUARIUM_REQUIRE_ALL 0
#endif

namespace {

constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kBlack = 0xff000000;

// A picture as opaque colours, top row first.
struct Picture
{
    int Width = 0;
    int Height = 0;
    std::vector<QRgb> Pixels;

    QRgb At(int x, int y) const
    {
        return Pixels[std::size_t(y) * std::size_t(Width) + std::size_t(x)];
    }
    QRgb BottomLeft() const { return At(0, Height - 1); }
};

// The sprite the rows start from: 30 pixels wide, so every depth pads its
// rows, with 275 colours.
Picture Sprite()
{
    QFile file(QStringLiteral(AQUARIUM_ASSETS_DIR "/red1.bmp"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QImage image = DecodeBmpBytes(file.readAll()).Image.convertToFormat(QImage::Format_RGB32);
    Picture p{image.width(), image.height(), {}};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            p.Pixels.push_back(image.pixel(x, y) | kBlack);
        }
    }
    return p;
}

int Distance(QRgb a, QRgb b)
{
    const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}

// At most `colours` colours: the transparent one (bottom-left) and the most
// frequent others; every other pixel takes the nearest of those, never the
// transparent colour, so what is transparent stays exactly so.
Picture Reduced(const Picture& source, std::size_t colours)
{
    const QRgb key = source.BottomLeft();
    std::map<QRgb, int> counts;
    for (const QRgb c : source.Pixels) {
        ++counts[c];
    }
    std::vector<std::pair<int, QRgb>> byCount;
    for (const auto& [colour, count] : counts) {
        if (colour != key) {
            byCount.emplace_back(-count, colour);
        }
    }
    std::sort(byCount.begin(), byCount.end());
    std::vector<QRgb> kept;
    for (std::size_t i = 0; i < byCount.size() && i + 1 < colours; ++i) {
        kept.push_back(byCount[i].second);
    }
    Picture out = source;
    for (QRgb& c : out.Pixels) {
        if (c == key) {
            continue;
        }
        c = *std::min_element(kept.begin(), kept.end(),
                              [c](QRgb a, QRgb b) { return Distance(a, c) < Distance(b, c); });
    }
    return out;
}

// Two colours: the transparent colour white, the fish black.
Picture Bilevel(const Picture& source)
{
    const QRgb key = source.BottomLeft();
    Picture out = source;
    for (QRgb& c : out.Pixels) {
        c = c == key ? kWhite : kBlack;
    }
    return out;
}

enum class Source { TrueColour, Colours256, Colours16, TwoColours };

Picture Make(Source source)
{
    const Picture sprite = Sprite();
    switch (source) {
    case Source::TrueColour:
        return sprite;
    case Source::Colours256:
        return Reduced(sprite, 256);
    case Source::Colours16:
        return Reduced(sprite, 16);
    case Source::TwoColours:
        return Bilevel(sprite);
    }
    return sprite;
}

// The source as a 24-bit bitmap and as a binary PPM, the tools' input.
void WriteInputs(const Picture& p)
{
    std::vector<std::vector<std::uint32_t>> rows(std::size_t(p.Height));
    QByteArray ppm = QStringLiteral("P6\n%1 %2\n255\n").arg(p.Width).arg(p.Height).toLatin1();
    for (int y = 0; y < p.Height; ++y) {
        for (int x = 0; x < p.Width; ++x) {
            const QRgb c = p.At(x, y);
            rows[std::size_t(y)].push_back(c & 0x00ffffff);
            ppm.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
        }
    }
    BmpFields f;
    f.Width = p.Width;
    f.Height = p.Height;
    f.BitCount = 24;
    f.Pixels = PackRows(rows, 24);
    QFile bmp(QStringLiteral("source.bmp"));
    QFile pnm(QStringLiteral("source.ppm"));
    ASSERT_TRUE(bmp.open(QIODevice::WriteOnly) && bmp.write(WriteBmp(f)) > 0);
    ASSERT_TRUE(pnm.open(QIODevice::WriteOnly) && pnm.write(ppm) == ppm.size());
}

// Writes an indexed picture exactly (its own palette, no quantizing), a
// bilevel one without dithering, or RGB.
const char* const kPilWriter = R"(import sys
from PIL import Image
source, out, mode = sys.argv[1:4]
im = Image.open(source).convert("RGB")
if mode == "P":
    colours = sorted(set(im.getdata()))
    index = {c: i for i, c in enumerate(colours)}
    p = Image.new("P", im.size)
    p.putpalette([v for c in colours for v in c])
    p.putdata([index[c] for c in im.getdata()])
    im = p
elif mode == "1":
    im = im.convert("1", dither=0)
im.save(out, "BMP")
)";

struct Row
{
    std::string Name;
    Source From = Source::TrueColour;
    // "convert", "python", "ppmtobmp" or "" for Qt in this process.
    QString Tool;
    QStringList Arguments; // {python} and {out} stand for themselves
    int BitCount = 24;     // the depth asked for
    // ImageMagick requantizes a palette of its own even where the picture
    // has few enough colours: the file then holds the tool's own reading of
    // the source, which the tool decodes back as the reference.
    bool Requantized = false;
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.Name;
}

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    auto magick = [&](std::string name, Source from, QStringList options, const QString& coder,
                      int bits) {
        QStringList arguments{QStringLiteral("source.bmp")};
        arguments += options;
        arguments.append(coder + QStringLiteral(":out.bmp"));
        rows.push_back({"ImageMagick" + name, from, QStringLiteral("convert"), arguments, bits,
                        bits != 24 && bits != 1});
    };
    const QStringList truecolour{QStringLiteral("-type"), QStringLiteral("truecolor")};
    const QStringList palette{QStringLiteral("-type"), QStringLiteral("palette")};
    const QStringList uncompressed{QStringLiteral("-type"), QStringLiteral("palette"),
                                   QStringLiteral("-compress"), QStringLiteral("none")};
    // BMP2: the 12-byte OS/2 1.x header; BMP3: the 40-byte header, with
    // RLE8 chosen by ImageMagick itself for 8-bit palettes; BMP: the V5
    // header, or V4 where ImageMagick 7 sees no use for V5 (ImageMagick 6
    // has no coder named BMP4).
    struct Coder
    {
        const char* Name;
        const char* Coder;
        bool Rle;
    };
    for (const Coder& c :
         {Coder{"Bmp2", "BMP2", false}, Coder{"Bmp3", "BMP3", true}, Coder{"BmpV5", "BMP", true}}) {
        const QString coder = QString::fromLatin1(c.Coder);
        const std::string name = c.Name;
        magick(name + "TrueColour", Source::TrueColour, truecolour, coder, 24);
        if (c.Rle) {
            magick(name + "Palette8Rle", Source::Colours256, palette, coder, 8);
            magick(name + "Palette8Uncompressed", Source::Colours256, uncompressed, coder, 8);
        } else {
            magick(name + "Palette8", Source::Colours256, palette, coder, 8);
        }
        magick(name + "Palette4", Source::Colours16, palette, coder, 4);
        magick(name + "Bilevel", Source::TwoColours, palette, coder, 1);
    }
    // 16-bit pixels behind masks, 5-6-5 and 5-5-5: the file holds the tool's
    // own 16-bit reading of the source, shown widened to the full range.
    for (const char* subtype : {"RGB565", "RGB555"}) {
        magick(std::string("BmpV5") + subtype, Source::TrueColour,
               {QStringLiteral("-define"), QStringLiteral("bmp:subtype=") + subtype},
               QStringLiteral("BMP"), 16);
    }

    auto pil = [&](std::string name, Source from, const char* mode, int bits) {
        rows.push_back(
            {"Pil" + name,
             from,
             QStringLiteral("python"),
             {QStringLiteral("-c"), QString::fromUtf8(kPilWriter), QStringLiteral("source.ppm"),
              QStringLiteral("out.bmp"), QString::fromLatin1(mode)},
             bits});
    };
    pil("Rgb", Source::TrueColour, "RGB", 24);
    pil("Palette", Source::Colours256, "P", 8);
    pil("Palette16Colours", Source::Colours16, "P", 8);
    pil("Bilevel", Source::TwoColours, "1", 1);

    auto netpbm = [&](std::string name, Source from, bool os2, int bits) {
        rows.push_back(
            {"Ppmtobmp" + name,
             from,
             QStringLiteral("ppmtobmp"),
             {os2 ? QStringLiteral("-os2") : QStringLiteral("-windows"), QStringLiteral("-bpp"),
              QString::number(bits), QStringLiteral("source.ppm")},
             bits});
    };
    for (const int bits : {24, 8, 4, 1}) {
        const Source from = bits == 24  ? Source::TrueColour
                            : bits == 8 ? Source::Colours256
                            : bits == 4 ? Source::Colours16
                                        : Source::TwoColours;
        netpbm("Windows" + std::to_string(bits), from, false, bits);
        netpbm("Os2_" + std::to_string(bits), from, true, bits);
    }

    rows.push_back({"QtRgb32", Source::TrueColour, QString(), {}, 24});
    rows.push_back({"QtIndexed8", Source::Colours256, QString(), {}, 8});
    rows.push_back({"QtIndexed8With16Colours", Source::Colours16, QString(), {}, 4});
    rows.push_back({"QtMono", Source::TwoColours, QString(), {}, 1});
    return rows;
}

// Saves the source through QImage::save, in the format the row names.
bool SaveWithQt(const Picture& p, int bits)
{
    QImage image(p.Width, p.Height, QImage::Format_RGB32);
    for (int y = 0; y < p.Height; ++y) {
        for (int x = 0; x < p.Width; ++x) {
            image.setPixel(x, y, p.At(x, y));
        }
    }
    if (bits == 1) {
        image = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    } else if (bits < 24) {
        // The picture's own colours as the table: no quantizing.
        QList<QRgb> table;
        for (const QRgb c : p.Pixels) {
            if (!table.contains(c)) {
                table.append(c);
            }
        }
        image = image.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
    }
    return image.save(QStringLiteral("out.bmp"), "BMP");
}

// The tool's own decoding of out.bmp, as raw RGB.
Picture ToolsOwnReading(const QString& tool, const Picture& like)
{
    QProcess decode;
    decode.start(QStandardPaths::findExecutable(tool),
                 {QStringLiteral("out.bmp"), QStringLiteral("-depth"), QStringLiteral("8"),
                  QStringLiteral("rgb:out.rgb")});
    EXPECT_TRUE(decode.waitForFinished(120000) && decode.exitCode() == 0);
    QFile raw(QStringLiteral("out.rgb"));
    EXPECT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray rgb = raw.readAll();
    Picture p = like;
    EXPECT_EQ(rgb.size(), qsizetype(p.Pixels.size() * 3));
    if (rgb.size() != qsizetype(p.Pixels.size() * 3)) {
        return like;
    }
    for (std::size_t i = 0; i < p.Pixels.size(); ++i) {
        const auto at = qsizetype(i * 3);
        p.Pixels[i] = qRgb(quint8(rgb[at]), quint8(rgb[at + 1]), quint8(rgb[at + 2]));
    }
    return p;
}

class ToolFile : public InScratchFolder, public ::testing::WithParamInterface<Row>
{
};

void Missing(const QString& tool)
{
    if (AQUARIUM_REQUIRE_ALL) {
        FAIL() << tool.toStdString() << " is not installed";
    }
    GTEST_SKIP() << tool.toStdString() << " is not installed";
}

TEST_P(ToolFile, LoadsAsTheSourcePicture)
{
    const Row& row = GetParam();
    const Picture source = Make(row.From);
    ASSERT_EQ(source.Width, 30) << "the sprite could not be read";
    ASSERT_NO_FATAL_FAILURE(WriteInputs(source));

    if (row.Tool.isEmpty()) {
        ASSERT_TRUE(SaveWithQt(source, row.BitCount));
    } else {
        QString program = row.Tool == QStringLiteral("python")
                              ? PythonWithPil()
                              : QStandardPaths::findExecutable(row.Tool);
        if (program.isEmpty()) {
            Missing(row.Tool == QStringLiteral("python") ? QStringLiteral("PIL") : row.Tool);
            return;
        }
        QProcess tool;
        if (row.Tool == QStringLiteral("ppmtobmp")) {
            tool.setStandardOutputFile(QStringLiteral("out.bmp"));
        }
        tool.start(program, row.Arguments);
        ASSERT_TRUE(tool.waitForFinished(120000));
        ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }

    QFile out(QStringLiteral("out.bmp"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    ASSERT_GT(bytes.size(), 30);
    // The form this version of the tool wrote, for the record; the depth
    // decides the transparent colour.
    const auto u16 = [&](int at) {
        return int(quint8(bytes[at])) | int(quint8(bytes[at + 1])) << 8;
    };
    const int infoSize = u16(14);
    const int bitCount = u16(infoSize == 12 ? 24 : 28);
    RecordProperty("info_header_bytes", infoSize);
    RecordProperty("bits_per_pixel", bitCount);
    RecordProperty("compression", infoSize == 12 ? 0 : u16(30));

    Picture shown = source;
    if (row.Requantized) {
        ASSERT_NO_FATAL_FAILURE(shown = ToolsOwnReading(row.Tool, source));
        // Close to the source, and transparent exactly where it is.
        const QRgb sourceKey = source.BottomLeft();
        for (std::size_t i = 0; i < source.Pixels.size(); ++i) {
            EXPECT_EQ(shown.Pixels[i] == shown.BottomLeft(), source.Pixels[i] == sourceKey)
                << "pixel " << i << " changed its transparency";
            EXPECT_LE(Distance(shown.Pixels[i], source.Pixels[i]), 3 * 16 * 16)
                << "pixel " << i << " far from the source";
        }
    }

    TBitmap bitmap;
    ASSERT_NO_THROW(bitmap.LoadFromFile(QStringLiteral("out.bmp")));
    ASSERT_EQ(bitmap.Width(), source.Width);
    ASSERT_EQ(bitmap.Height(), source.Height);
    const QRgb key = bitCount == 1 ? kWhite : shown.BottomLeft();
    EXPECT_EQ(bitmap.TransparentColor(), key);
    int wrong = 0;
    for (int y = 0; y < source.Height; ++y) {
        for (int x = 0; x < source.Width; ++x) {
            const QRgb expected = shown.At(x, y) == key ? 0 : shown.At(x, y);
            const QRgb shown = bitmap.Picture().pixel(x, y);
            if (shown != expected && wrong++ < 3) {
                ADD_FAILURE() << "pixel " << x << "," << y << std::hex << ": " << shown
                              << " instead of " << expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels unlike the source";
#if AQUARIUM_STB_ORACLE
    // And the same pixels as an independent reader, wherever it reads the file.
    const OracleVerdict oracle = CompareWithStb(bytes, bitmap);
    EXPECT_NE(oracle.Result, OracleVerdict::Kind::Differs) << oracle.What;
    RecordProperty("oracle", oracle.Result == OracleVerdict::Kind::Same ? "same" : oracle.What);
#endif
}

INSTANTIATE_TEST_SUITE_P(EverydayTools, ToolFile, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return info.param.Name; });

} // namespace
