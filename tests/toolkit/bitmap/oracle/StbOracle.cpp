#include "StbOracle.h"

#include "BmpHeader.h"

#include <QImage>
#include <QRgb>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <stb/stb_image.h>
#include <vector>

// Where the loader and stb knowingly differ, and what the oracle does there.
// Every other file stb reads must come out pixel for pixel the same.
//
//   case                              the loader                 stb                        oracle
//   --------------------------------  -------------------------  -------------------------  --------------
//   RLE8, RLE4 data                   decodes it (runs past a    refuses it                 not compared
//   (and so runs cut at a row's end,  row's end are cut there,
//   moves, pixels left out)           skipped pixels index 0)
//   52- and 64-byte info headers      reads them                 refuses them               not compared
//   masks wider than 8 bits, a zero   decodes them               refuses them               not compared
//   mask, three equal masks
//   the transparency rule             one colour (white for 1    the file's colours and     stb's colours
//                                     bit, else the bottom-left  alpha                      keyed by the
//                                     pixel's) is cleared, the                              same rule,
//                                     rest opaque, alpha in the                             alpha ignored
//                                     file ignored
//   palette length                    colours-used (or the       the room between the       an index past
//                                     depth's count); an index   header and the pixel       either palette
//                                     past it is opaque black    data; an index past it     is not compared
//                                                                reads a colour never set
//   a data offset inside the palette  keeps the palette whole,   shortens the palette and   not compared
//                                     pixels follow it           reads pixels at the offset
//   12-byte header's palette          3 bytes an entry after     counts from 24 bytes of    entries it
//                                     the 12-byte header         header, so 4 entries too   skips: index
//                                                                few; with 4 or fewer its   past the
//                                                                pixels start in the wrong  palette; 4 or
//                                                                place                      fewer: not
//                                                                                           compared
//   16- and 32-bit pixel data after   reads it at the offset     2.27 refuses it; 2.30      not compared
//   a gap behind the headers                                     skips the gap twice
//   a 56-byte header's BI_BITFIELDS   reads them inside the      reads them after it (and   not compared
//   masks                             header                     then refuses an offset
//                                                                that does not allow them)
//
// Pixels and files left out are counted as not compared, never as the same.

namespace {

using oracle::Header;
using oracle::ReadHeader;

// For an indexed picture, which pixels have an index inside both palettes
// (top row first); empty for the others or where the files are not compared.
struct Comparable
{
    std::vector<bool> Pixels;
    std::string NotComparedBecause;
};

Comparable IndexedPixelsToCompare(const QByteArray& bytes, const Header& h)
{
    Comparable c;
    if (h.BitCount > 8) {
        return c;
    }
    const bool core = h.Core();
    const qint64 paletteStart = h.PaletteStart();
    const qint64 depthEntries = qint64{1} << h.BitCount;
    const qint64 loaderEntries = h.PaletteEntries();
    const qint64 loaderPaletteEnd = h.PaletteEnd();
    if (h.Offset < loaderPaletteEnd) {
        c.NotComparedBecause = "the data offset lies inside the palette";
        return c;
    }
    const qint64 stbEntries = core ? (h.Offset - 14 - 24) / 3 : (h.Offset - paletteStart) / 4;
    if (stbEntries <= 0) {
        c.NotComparedBecause = "stb counts no palette in a 12-byte header's file";
        return c;
    }
    const qint64 usable = std::min(loaderEntries, stbEntries);
    const qint64 stride = (qint64{h.Width} * h.BitCount + 31) / 32 * 4;
    c.Pixels.assign(std::size_t(h.Width) * std::size_t(h.Rows), true);
    for (int stored = 0; stored < h.Rows; ++stored) {
        const int y = h.TopDown ? stored : h.Rows - 1 - stored;
        const qint64 row = h.Offset + stored * stride;
        for (int x = 0; x < h.Width; ++x) {
            const qint64 bit = qint64{x} * h.BitCount;
            const qint64 at = row + bit / 8;
            // Bytes past the end (the last row's padding) read as 0.
            const int byte = at < bytes.size() ? quint8(bytes[at]) : 0;
            const int index = (byte >> (8 - h.BitCount - int(bit % 8))) & int(depthEntries - 1);
            c.Pixels[std::size_t(y) * std::size_t(h.Width) + std::size_t(x)] = index < usable;
        }
    }
    return c;
}

struct StbFree
{
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

} // namespace

OracleVerdict CompareWithStb(const QByteArray& bytes, const TBitmap& loaded)
{
    if (loaded.Empty()) {
        return NotCompared("no picture");
    }
    const Header h = ReadHeader(bytes);
    if (h.Compression == 1 || h.Compression == 2) {
        return NotCompared("RLE data, which stb does not read");
    }
    if (h.InfoSize == 56 && h.Compression == 3) {
        return NotCompared("a 56-byte header's masks, which stb reads after it");
    }
    if (h.BitCount >= 16) {
        const qint64 headersEnd =
            14 + h.InfoSize + (h.InfoSize == 40 && h.Compression == 3 ? 12 : 0);
        if (h.Offset != headersEnd) {
            return NotCompared("pixel data after a gap behind the headers");
        }
    }
    const Comparable indexed = IndexedPixelsToCompare(bytes, h);
    if (!indexed.NotComparedBecause.empty()) {
        return NotCompared(indexed.NotComparedBecause);
    }

    int width = 0, height = 0, channels = 0;
    const std::unique_ptr<stbi_uc, StbFree> rgb(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.constData()),
                              int(bytes.size()), &width, &height, &channels, 3));
    if (!rgb) {
        return NotCompared(std::string("stb refuses it: ") + stbi_failure_reason());
    }
    OracleReading stb;
    stb.Name = "stb";
    stb.Width = width;
    stb.Height = height;
    stb.Colour = [&](int x, int y) {
        const stbi_uc* p = rgb.get() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
        return qRgb(p[0], p[1], p[2]);
    };
    stb.Comparable = [&](int x, int y) {
        return indexed.Pixels.empty() ||
               indexed.Pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    };
    return CompareWithReading(loaded, h.BitCount, stb);
}
