/*
 * Divides alpha back out of the colour channels pixel by pixel, leaving alpha itself unchanged.
 */
#include "StraightAlpha.h"

#include <algorithm>

namespace assetgen {

// Value 1 at alpha 2 gives (510 + 2) / 4 = 128, from 127.5; a value above its alpha is capped at
// 255.
int straightChannel(int value, int alpha)
{
    if (alpha <= 0)
        return 0;
    // floor((2 * value * 255 + alpha) / (2 * alpha)): the nearest integer to
    // value * 255 / alpha, an exact half rounded up.
    return std::min(255, (2 * value * 255 + alpha) / (2 * alpha));
}

QImage straightAlpha(const QImage& premultiplied)
{
    // The loop reads each pixel as a 32-bit QRgb, so other layouts would be misread.
    Q_ASSERT(premultiplied.format() == QImage::Format_ARGB32_Premultiplied);
    QImage straight(premultiplied.size(), QImage::Format_ARGB32);
    for (int y = 0; y < premultiplied.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(straight.scanLine(y));
        for (int x = 0; x < premultiplied.width(); ++x) {
            const int a = qAlpha(in[x]);
            out[x] = qRgba(straightChannel(qRed(in[x]), a), straightChannel(qGreen(in[x]), a),
                           straightChannel(qBlue(in[x]), a), a);
        }
    }
    return straight;
}

} // namespace assetgen
