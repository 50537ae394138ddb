#pragma once

// What an oracle, an independent reader of the same bytes, says of a picture
// the loader has accepted, and the comparison both oracles make.

#include "TBitmap.h"

#include <QRgb>
#include <functional>
#include <string>

struct OracleVerdict
{
    enum class Kind {
        Same,          // the oracle reads the file and every comparable pixel matches
        NotComparable, // it refuses the file, or one of its documented cases
        Differs,       // a pixel, the size or the transparent colour differs
    };
    Kind Result = Kind::NotComparable;
    // Why it is not comparable, or the first difference found.
    std::string What;
    int PixelsCompared = 0;
};

OracleVerdict NotCompared(std::string why);

// "#aarrggbb".
std::string Hex(QRgb value);

// An oracle's reading of a file, as the comparison needs it.
struct OracleReading
{
    std::string Name; // "stb", "PIL": named in the differences found
    int Width = 0;
    int Height = 0;
    std::function<QRgb(int x, int y)> Colour;     // top row first; alpha ignored
    std::function<bool(int x, int y)> Comparable; // whether the pixel is compared
    int Tolerance = 0;                            // levels a channel may differ by
};

// What TBitmap made of a file of `bitCount` bits a pixel (`loaded`) against
// the oracle's reading: the same size; the transparent colour by the
// loader's rule applied to the oracle's colours (white at 1 bit, else the
// bottom-left pixel's, or the loader's own where that pixel is not
// compared); and every compared pixel the oracle's colour, opaque, cleared
// where it is the transparent colour.
OracleVerdict CompareWithReading(const TBitmap& loaded, int bitCount, const OracleReading& oracle);
