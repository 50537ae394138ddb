#pragma once

// An independent reading of a bitmap the loader has accepted: stb_image's
// BMP reader decodes the same bytes, and the loaded picture must show its
// pixels wherever stb reads the file too, with the loader's transparency rule
// applied to stb's colours. Where the two readers knowingly differ, the
// pixels or files in question are left out (StbOracle.cpp lists each case and
// its reason); everything else must match exactly.

#include "OracleVerdict.h"
#include "TBitmap.h"

#include <QByteArray>

// `loaded` holds what TBitmap made of `bytes`.
OracleVerdict CompareWithStb(const QByteArray& bytes, const TBitmap& loaded);
