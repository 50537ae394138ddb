/*
 * Paints a fish in a glass bowl, back to front, on one transparent square image. drawAppIcon()
 * builds two outlines, the bowl and the part of it below the water line, and the painters fill
 * them or clip to them, so that water, sand and weed end at the glass. Positions are in the icon's
 * own pixels, and the order of the calls decides what covers what. Clips and transforms are undone
 * by each painter that sets them, but pen and brush may be left changed for the next.
 */
#include "AppIcon.h"

#include "FishPainter.h"
#include "StraightAlpha.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace assetgen {

namespace {

constexpr int kSize = 256;
const QPointF kBowlCentre(128.0, 142.0);
constexpr double kBowlRadius = 104.0;
// y grows downwards. The heights passed to halfWidthAt() must stay inside the circle, which spans
// y = 38 to 246.
constexpr double kMouthY = 52.0;
constexpr double kWaterY = 96.0;
constexpr double kFootY = 236.0;

// Solves the circle's equation for x. Further than the radius from the centre the root would be of
// a negative number and give NaN. At the mouth, dy = 52 - 142 = -90, and sqrt(10816 - 8100) is
// about 52.1.
double halfWidthAt(double y)
{
    const double dy = y - kBowlCentre.y();
    return std::sqrt(kBowlRadius * kBowlRadius - dy * dy);
}

// The band from 52 to 236 cuts a cap off the circle at either end, which leaves a flat mouth and a
// flat foot.
QPainterPath bowlPath()
{
    QPainterPath sphere;
    sphere.addEllipse(kBowlCentre, kBowlRadius, kBowlRadius);
    QPainterPath band;
    band.addRect(QRectF(0.0, kMouthY, kSize, kFootY - kMouthY));
    return sphere.intersected(band);
}

void paintShadow(QPainter& painter)
{
    // The gradient is made for a unit circle, and the scaling below flattens both alike, so the
    // shadow fades out exactly at the ellipse's edge.
    QRadialGradient shadow(QPointF(0.0, 0.0), 1.0);
    shadow.setColorAt(0.0, QColor(0, 20, 40, 110));
    shadow.setColorAt(1.0, QColor(0, 20, 40, 0));
    painter.save();
    painter.translate(128.0, kFootY + 4.0);
    painter.scale(96.0, 14.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(QPointF(0.0, 0.0), 1.0, 1.0);
    painter.restore();
}

void paintWater(QPainter& painter, const QPainterPath& water)
{
    QRadialGradient deep(QPointF(110.0, 130.0), 130.0);
    deep.setColorAt(0.0, QColor(140, 205, 245));
    deep.setColorAt(0.6, QColor(70, 150, 220));
    deep.setColorAt(1.0, QColor(25, 85, 170));
    painter.setPen(Qt::NoPen);
    painter.setBrush(deep);
    painter.drawPath(water);

    // Light falling through the surface.
    painter.save();
    // The last beam reaches x = 198 at y = 225, where the glass is at about 191; the clip cuts off
    // the rest.
    painter.setClipPath(water);
    for (int i = 0; i < 3; ++i) {
        const double x = 80.0 + i * 42.0;
        // The ray is fully clear at 220, before the beam ends at 225, so no lower edge shows.
        QLinearGradient ray(QPointF(0.0, kWaterY), QPointF(0.0, 220.0));
        ray.setColorAt(0.0, QColor(255, 255, 255, 60));
        ray.setColorAt(1.0, QColor(255, 255, 255, 0));
        QPainterPath beam(QPointF(x, kWaterY));
        beam.lineTo(x + 14.0, kWaterY);
        beam.lineTo(x + 34.0, 225.0);
        beam.lineTo(x + 12.0, 225.0);
        beam.closeSubpath();
        painter.setBrush(ray);
        painter.drawPath(beam);
    }
    painter.restore();
}

void paintBottom(QPainter& painter, const QPainterPath& water)
{
    painter.save();
    painter.setClipPath(water);
    // Only the curved top edge gives the sand its shape; the other sides run to the image's border
    // and are cut by the clip.
    QPainterPath sand(QPointF(0.0, 212.0));
    sand.cubicTo(70.0, 198.0, 170.0, 204.0, 256.0, 196.0);
    sand.lineTo(256.0, 256.0);
    sand.lineTo(0.0, 256.0);
    sand.closeSubpath();
    QLinearGradient sandFill(QPointF(0.0, 196.0), QPointF(0.0, 240.0));
    sandFill.setColorAt(0.0, QColor(238, 212, 150));
    sandFill.setColorAt(1.0, QColor(190, 150, 90));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sandFill);
    painter.drawPath(sand);

    struct Pebble
    {
        double x, y, rx, ry;
        QColor colour;
    };
    const Pebble pebbles[] = {
        {70, 216, 9, 6, QColor(150, 140, 130)},   {92, 222, 7, 5, QColor(200, 120, 90)},
        {150, 214, 10, 6, QColor(120, 130, 150)}, {172, 221, 6, 4, QColor(230, 230, 220)},
        {120, 226, 8, 5, QColor(170, 160, 120)},  {196, 212, 7, 5, QColor(140, 110, 100)},
    };
    for (const Pebble& pebble : pebbles) {
        // The gradient's centre lies up and to the left of the pebble's, which makes the light
        // seem to come from there.
        QRadialGradient stone(QPointF(pebble.x - pebble.rx * 0.3, pebble.y - pebble.ry * 0.4),
                              pebble.rx * 1.2);
        stone.setColorAt(0.0, pebble.colour.lighter(135));
        stone.setColorAt(1.0, pebble.colour.darker(140));
        painter.setBrush(stone);
        painter.drawEllipse(QPointF(pebble.x, pebble.y), pebble.rx, pebble.ry);
    }

    // Two fronds of water weed swaying from the sand.
    const auto weed = [&](double baseX, double height, double sway, const QColor& colour) {
        // One curve runs up the left side and one down the right, meeting at the tip. The sign of
        // sway sets the way the tip leans: base 58, height 92 and sway 10 put it at (63, 128).
        QPainterPath frond(QPointF(baseX - 5.0, 220.0));
        frond.cubicTo(baseX - 5.0 + sway, 220.0 - height * 0.4, baseX - 8.0 - sway,
                      220.0 - height * 0.7, baseX + sway * 0.5, 220.0 - height);
        frond.cubicTo(baseX - 1.0 - sway, 220.0 - height * 0.7, baseX + 6.0 + sway,
                      220.0 - height * 0.4, baseX + 5.0, 220.0);
        frond.closeSubpath();
        QLinearGradient leaf(QPointF(baseX - 6.0, 0.0), QPointF(baseX + 6.0, 0.0));
        leaf.setColorAt(0.0, colour.darker(150));
        leaf.setColorAt(0.5, colour.lighter(120));
        leaf.setColorAt(1.0, colour.darker(130));
        painter.setBrush(leaf);
        painter.drawPath(frond);
    };
    weed(58.0, 92.0, 10.0, QColor(60, 160, 70));
    weed(74.0, 64.0, -8.0, QColor(90, 180, 60));
    weed(196.0, 78.0, -9.0, QColor(50, 140, 80));
    painter.restore();
}

void paintBubbles(QPainter& painter)
{
    // The two arrays are read in pairs by index, so they and the loop's bound must change
    // together.
    const QPointF bubbles[] = {{196.0, 118.0}, {204.0, 104.0}, {198.0, 140.0}};
    const double radii[] = {4.0, 3.0, 5.0};
    for (int i = 0; i < 3; ++i) {
        painter.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
        painter.setBrush(QColor(255, 255, 255, 50));
        painter.drawEllipse(bubbles[i], radii[i], radii[i]);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 220));
        // Offset and size follow the radius: a bubble of radius 5 gets a highlight of radius 1.5,
        // moved 1.75 up and left.
        painter.drawEllipse(bubbles[i] + QPointF(-radii[i] * 0.35, -radii[i] * 0.35),
                            radii[i] * 0.3, radii[i] * 0.3);
    }
}

void paintFish(QPainter& painter)
{
    painter.save();
    // The transforms reach the fish in reverse order: it is scaled, tilted counter-clockwise, then
    // moved, so its own origin lands on (132, 150).
    painter.translate(132.0, 150.0);
    painter.rotate(-8.0);
    painter.scale(3.6, 3.6);
    FishPainter::paint(painter, FishPainter::Detail::Icon);
    painter.restore();
}

void paintGlass(QPainter& painter, const QPainterPath& bowl)
{
    // Glass looks denser where the eye looks through it at a slant: towards the rim.
    QRadialGradient tint(kBowlCentre, kBowlRadius);
    tint.setColorAt(0.0, QColor(230, 245, 255, 10));
    tint.setColorAt(0.8, QColor(210, 235, 250, 40));
    tint.setColorAt(1.0, QColor(150, 190, 220, 150));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawPath(bowl);

    painter.save();
    // The reflection's circle reaches up to y = 48, above the mouth at 52, so it has to be
    // clipped.
    painter.setClipPath(bowl);
    // A broad window reflection on the upper left and a small one lower right.
    QPainterPath crescent;
    crescent.addEllipse(kBowlCentre, kBowlRadius - 10.0, kBowlRadius - 10.0);
    QPainterPath inner;
    inner.addEllipse(kBowlCentre + QPointF(12.0, 10.0), kBowlRadius - 12.0, kBowlRadius - 12.0);
    // Taking away a circle of radius 92, shifted right and down, from one of radius 94 leaves a
    // sliver that is widest at the upper left.
    crescent = crescent.subtracted(inner);
    QLinearGradient shine(QPointF(40.0, 70.0), QPointF(110.0, 200.0));
    shine.setColorAt(0.0, QColor(255, 255, 255, 210));
    shine.setColorAt(0.6, QColor(255, 255, 255, 40));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setBrush(shine);
    painter.drawPath(crescent);
    painter.setBrush(QColor(255, 255, 255, 150));
    painter.drawEllipse(QPointF(198.0, 196.0), 9.0, 5.0);
    painter.restore();

    // Drawn once the clip is lifted, or the outer half of the line would be lost.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(60, 110, 150, 200), 2.5));
    painter.drawPath(bowl);

    // The rolled rim of the mouth, seen slightly from above.
    const double mouth = halfWidthAt(kMouthY);
    painter.setPen(QPen(QColor(90, 140, 175, 230), 5.0));
    painter.setBrush(QColor(200, 230, 250, 90));
    painter.drawEllipse(QPointF(128.0, kMouthY), mouth + 2.0, 9.0);
    painter.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    painter.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock: this one
    // runs from 30 to 150 degrees, along the far edge of the rim.
    painter.drawArc(QRectF(128.0 - mouth - 1.0, kMouthY - 10.0, 2.0 * mouth + 2.0, 18.0), 30 * 16,
                    120 * 16);
}

void paintSurface(QPainter& painter)
{
    const double half = halfWidthAt(kWaterY);
    QLinearGradient surface(QPointF(0.0, kWaterY - 10.0), QPointF(0.0, kWaterY + 10.0));
    surface.setColorAt(0.0, QColor(200, 235, 252));
    surface.setColorAt(1.0, QColor(120, 190, 235));
    painter.setPen(QPen(QColor(255, 255, 255, 170), 1.5));
    painter.setBrush(surface);
    // Lies across the straight upper edge of the water, so that the cut looks like a surface seen
    // from above.
    painter.drawEllipse(QPointF(128.0, kWaterY), half - 1.0, 11.0);
}

} // namespace

QImage drawAppIcon()
{
    QImage icon(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);

    const QPainterPath bowl = bowlPath();
    QPainterPath below;
    below.addRect(QRectF(0.0, kWaterY, kSize, kSize));
    // The rectangle runs on below the icon; the intersection keeps only the bowl from the water
    // line to the foot.
    const QPainterPath water = bowl.intersected(below);

    paintShadow(painter);
    paintWater(painter, water);
    paintBottom(painter, water);
    paintSurface(painter);
    paintBubbles(painter);
    paintFish(painter);
    // The glass comes last, so that its tint and reflections lie over everything inside.
    paintGlass(painter, bowl);
    // Painting must be finished before the image is read for the result.
    painter.end();
    return straightAlpha(icon);
}

} // namespace assetgen
