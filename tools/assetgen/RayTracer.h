#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace assetgen {

// Renders a POV-Ray scene file with the povray program, in a scratch folder
// of its own and with no user settings, into an image of the given size at
// 16 bits a channel; no anti-aliasing (the caller averages a larger render).
// The scene must use nothing random, so that the pixels are the same on every
// run. On failure returns a null image and says why on standard error.
QImage renderPovScene(const QString& scenePath, QSize size);

} // namespace assetgen
