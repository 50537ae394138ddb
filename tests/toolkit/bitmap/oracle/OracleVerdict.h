#pragma once

// What an oracle, an independent reader of the same bytes, says of a picture
// the loader has accepted.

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
