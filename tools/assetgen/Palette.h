#pragma once

#include <QImage>

namespace assetgen {

// Converts a picture to 8 bits per pixel with at most 256 colours chosen for it (median cut,
// refined), dithered by error diffusion. Pure white stays pure white and is never dithered.
QImage toIndexed256(const QImage& picture);

} // namespace assetgen
