#pragma once

#include <QImage>
#include <QString>

namespace assetgen {

// Writes an image into a folder; the format follows the file name (.bmp or .png).
// The resolution is fixed at 96 dpi so the bytes never depend on a screen.
bool writeAsset(QImage image, const QString& folder, const QString& fileName);

} // namespace assetgen
