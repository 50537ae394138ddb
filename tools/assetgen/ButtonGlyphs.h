#pragma once

#include <QImage>

namespace assetgen {

// The button glyphs: an 18 x 18 picture and its greyed form side by side on this colour,
// which the buttons treat as transparent.
inline constexpr QRgb kGlyphBackground = 0xff7f7f00; // (127,127,0)

QImage drawStartGlyph(); // a green check mark
QImage drawEndGlyph();   // an open door under a green exit lamp

} // namespace assetgen
