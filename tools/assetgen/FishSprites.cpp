/*
 * Turns a pose into a small hard-edged bitmap. The fish is drawn facing right at eight times the
 * size, averaged down to either pure background or solid colour, outlined, and only then mirrored
 * if it swims left. Each step relies on the one before: the outline finds the edge by comparing
 * with the exact background colour, so no blended pixels may remain by then.
 */
#include "FishSprites.h"

#include "FishPainter.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>

namespace assetgen {

namespace {

// Applies to each axis, so a 32 x 20 sprite is drawn at 256 x 160 and every final pixel averages
// 64 samples.
constexpr int kSupersampling = 8;
// A pixel belongs to the fish when the fish covers at least half of it.
constexpr int kCoveredAlpha = 128;

// Scale and place the fish so it fits the sprite with a one-pixel margin all round.
QTransform fishToSprite(const FishSpritePose& pose)
{
    QTransform tilt;
    // Qt turns clockwise for positive angles when y points down, so the minus sign raises the
    // nose.
    tilt.rotate(-pose.noseUpDegrees);
    const QRectF bounds = tilt.map(FishPainter::silhouette()).boundingRect();
    // The cap of 1.0 means the fish is shrunk when needed but never enlarged. A 32 x 20 pose
    // leaves 30 x 18 for it; width and height must be above 2 or the scale is no longer positive.
    const double scale =
        std::min({1.0, (pose.width - 2.0) / bounds.width(), (pose.height - 2.0) / bounds.height()});
    QTransform place;
    place.translate(pose.width / 2.0, pose.height / 2.0);
    place.scale(scale, scale);
    place.translate(-bounds.center().x(), -bounds.center().y());
    // The left factor applies first: tilt, then centre, scale and move to the middle of the
    // sprite.
    return tilt * place;
}

QImage renderSupersampled(const FishSpritePose& pose)
{
    QImage image(pose.width * kSupersampling, pose.height * kSupersampling,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kSupersampling, kSupersampling);
    painter.setTransform(fishToSprite(pose), true);
    FishPainter::paint(painter, FishPainter::Detail::Sprite);
    return image;
}

// Averages each block of subpixels; uncovered pixels become the background, covered ones
// take the fish colour at full strength.
QImage resolve(const QImage& big, const FishSpritePose& pose)
{
    QImage sprite(pose.width, pose.height, QImage::Format_RGB32);
    for (int y = 0; y < pose.height; ++y) {
        for (int x = 0; x < pose.width; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < kSupersampling; ++sy) {
                const auto* row =
                    reinterpret_cast<const QRgb*>(big.constScanLine(y * kSupersampling + sy));
                for (int sx = 0; sx < kSupersampling; ++sx) {
                    const QRgb p = row[x * kSupersampling + sx];
                    sum[0] += qRed(p);
                    sum[1] += qGreen(p);
                    sum[2] += qBlue(p);
                    sum[3] += qAlpha(p);
                }
            }
            constexpr int n = kSupersampling * kSupersampling;
            QRgb out = kSpriteBackground;
            // With fully opaque samples, 33 of 64 sum to 8415 and pass the limit of 8192, while 32
            // give 8160 and do not.
            if (sum[3] >= kCoveredAlpha * n) {
                const auto channel = [&](int s) {
                    // The sums are premultiplied, so dividing by the alpha sum restores the full
                    // colour: 40 opaque samples of red 200 give 8000 * 255 / 10200 = 200.
                    return std::min(255, (s * 255 + sum[3] / 2) / sum[3]);
                };
                out = qRgb(channel(sum[0]), channel(sum[1]), channel(sum[2]));
                // A covered pixel that came out as the background colour would turn transparent in
                // the program, so it is moved one step away.
                if (out == kSpriteBackground)
                    out = qRgb(254, 254, 254);
            }
            sprite.setPixel(x, y, out);
        }
    }
    return sprite;
}

// Darkens the fish's outermost pixels so the outline reads on light water.
void outline(QImage& sprite)
{
    // The first setPixel detaches the sprite, so this copy stays unchanged and the result does not
    // depend on scan order.
    const QImage before = sprite;
    const auto isBackground = [&](int x, int y) {
        // Outside the picture counts as background, so fish pixels on the border are outlined too.
        return x < 0 || y < 0 || x >= before.width() || y >= before.height() ||
               before.pixel(x, y) == kSpriteBackground;
    };
    for (int y = 0; y < sprite.height(); ++y) {
        for (int x = 0; x < sprite.width(); ++x) {
            if (isBackground(x, y))
                continue;
            if (isBackground(x - 1, y) || isBackground(x + 1, y) || isBackground(x, y - 1) ||
                isBackground(x, y + 1)) {
                const QRgb p = before.pixel(x, y);
                sprite.setPixel(x, y,
                                qRgb(qRed(p) * 7 / 10, qGreen(p) * 6 / 10, qBlue(p) * 6 / 10));
            }
        }
    }
}

} // namespace

const std::vector<FishSpritePose>& fishSprites()
{
    static const std::vector<FishSpritePose> sprites = {
        {"red1.bmp", 30, 30, 30.0, true},  {"red2.bmp", 32, 20, 0.0, true},
        {"red3.bmp", 30, 30, -30.0, true}, {"red4.bmp", 30, 30, 30.0, false},
        {"red5.bmp", 32, 20, 0.0, false},  {"red6.bmp", 30, 30, -30.0, false},
    };
    return sprites;
}

QImage drawFishSprite(const FishSpritePose& pose)
{
    QImage sprite = resolve(renderSupersampled(pose), pose);
    outline(sprite);
    // Mirroring last lets noseUpDegrees mean the same for both directions.
    if (pose.facingLeft)
        sprite = sprite.mirrored(true, false);
    return sprite;
}

} // namespace assetgen
