#include "AssetFile.h"

#include <QDir>

namespace assetgen {

namespace {
constexpr int kDotsPerMeter96Dpi = 3780;
}

bool writeAsset(QImage image, const QString& folder, const QString& fileName)
{
    image.setDotsPerMeterX(kDotsPerMeter96Dpi);
    image.setDotsPerMeterY(kDotsPerMeter96Dpi);
    const QString format = fileName.endsWith(".png") ? "PNG" : "BMP";
    // Best compression is the most stable choice for zlib's output.
    const int quality = format == "PNG" ? 0 : -1;
    return image.save(QDir(folder).filePath(fileName), format.toLatin1().constData(), quality);
}

} // namespace assetgen
