#pragma once

#include <QImage>

namespace assetgen {

// The picture beside the calendar: a photograph, as it were, of glassware with coloured
// liquids on a laboratory bench, 240 x 180, fading to white at the edges. The scene is ray
// traced by povray from LabGlassware.pov, averaged down, given a fixed film grain and faded;
// a null image if povray fails. The window shows it centred and unscaled in a
// 185 x 137 box, so only columns 27-211 and rows 21-157 are seen.
QImage drawLabGlassware();

} // namespace assetgen
