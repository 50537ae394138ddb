#pragma once

// How a bitmap with a transparent colour is drawn: opaque, whatever alpha
// its file stores, except for the pixels of its transparent colour, which
// are left out. A bitmap and a button's glyph follow the same rule.

#include <QImage>
#include <QRgb>

// The picture as drawn, Format_ARGB32_Premultiplied: every pixel of the
// colour `key` (an opaque colour) has alpha 0, every other pixel is opaque.
// An indexed picture is converted through its colour table. Null where
// there is not memory enough for the picture.
QImage ClearTransparentColour(QImage image, QRgb key);
