#include "LabGlassware.h"

#include "RayTracer.h"
#include "Shading.h"

#include <QRectF>
#include <algorithm>
#include <cmath>
#include <cstdint>

#ifndef ASSETGEN_SCENE_DIR
#define ASSETGEN_SCENE_DIR "."
#endif

namespace assetgen {

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 180;
constexpr int kSupersampling = 2; // the scene is rendered at twice the size, then averaged
const QRectF kShown(27.0, 21.0, 185.0, 137.0);

// The film grain: a fixed sequence of small brightness offsets, the same on
// every run (xorshift, seeded with a constant).
class Grain
{
public:
    // An offset in 1/257 steps of an 8-bit level: triangular, within +-3 levels.
    int next()
    {
        return static_cast<int>(uniform() % 1543) + static_cast<int>(uniform() % 1543) - 1542;
    }

private:
    std::uint32_t uniform()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    std::uint32_t state_ = 0x2545F491u;
};

// Averages each block of the render into one pixel, adds the grain and
// rounds to 8 bits a channel.
QImage developed(const QImage& render)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    Grain grain;
    constexpr int samples = kSupersampling * kSupersampling;
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < kSupersampling; ++dy) {
                const auto* source =
                    reinterpret_cast<const QRgba64*>(render.constScanLine(y * kSupersampling + dy));
                for (int dx = 0; dx < kSupersampling; ++dx) {
                    const QRgba64 p = source[x * kSupersampling + dx];
                    sum[0] += p.red();
                    sum[1] += p.green();
                    sum[2] += p.blue();
                }
            }
            const int offset = grain.next();
            const auto level = [&](int total) {
                const int value = (total + samples / 2) / samples + offset;
                return std::clamp((value + 128) / 257, 0, 255);
            };
            line[x] = qRgb(level(sum[0]), level(sum[1]), level(sum[2]));
        }
    }
    return image;
}

// Blends towards white outside a rounded rectangle inside the shown part.
void fadeEdges(QImage& image)
{
    const QPointF centre = kShown.center();
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const double dx = std::abs(x + 0.5 - centre.x()) / (kShown.width() / 2.0);
            const double dy = std::abs(y + 0.5 - centre.y()) / (kShown.height() / 2.0);
            // Square roots and products only: IEEE arithmetic rounds them the
            // same everywhere, where the math library's pow may pick a routine
            // by processor.
            const double d = std::sqrt(std::sqrt(dx * dx * dx * dx + dy * dy * dy * dy));
            const double white = smoothstep(0.86, 1.12, d);
            const auto toWhite = [white](int c) {
                return static_cast<int>(std::lround(c + (255 - c) * white));
            };
            const QRgb p = line[x];
            line[x] = qRgb(toWhite(qRed(p)), toWhite(qGreen(p)), toWhite(qBlue(p)));
        }
    }
}

} // namespace

QImage drawLabGlassware()
{
    const QImage render = renderPovScene(QStringLiteral(ASSETGEN_SCENE_DIR "/LabGlassware.pov"),
                                         QSize(kWidth * kSupersampling, kHeight * kSupersampling));
    if (render.isNull())
        return {};
    QImage image = developed(render);
    fadeEdges(image);
    return image;
}

} // namespace assetgen
