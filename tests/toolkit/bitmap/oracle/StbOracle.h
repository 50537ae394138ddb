#pragma once

// An independent reading of a bitmap the loader has accepted: stb_image's
// BMP reader decodes the same bytes, and the loaded picture must show its
// pixels wherever stb reads the file too, with the loader's transparency rule
// applied to stb's colours. Where the two readers knowingly differ, the
// pixels or files in question are left out (StbOracle.cpp lists each case and
// its reason); everything else must match exactly.

#include "TBitmap.h"

#include <QByteArray>
#include <string>

struct OracleVerdict
{
    enum class Kind {
        Same,          // stb reads the file and every comparable pixel matches
        NotComparable, // stb refuses the file, or one of the documented cases
        Differs,       // a pixel, the size or the transparent colour differs
    };
    Kind Result = Kind::NotComparable;
    // Why it is not comparable, or the first difference found.
    std::string What;
    int PixelsCompared = 0;
};

// `loaded` holds what TBitmap made of `bytes`.
OracleVerdict CompareWithStb(const QByteArray& bytes, const TBitmap& loaded);
