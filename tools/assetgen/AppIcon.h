#pragma once

#include <QImage>

namespace assetgen {

// The window icon: a round fish bowl with the red fish, 256 x 256 on transparency.
QImage drawAppIcon();

} // namespace assetgen
