/*
 * Paints a vessel in layers, from the tinted glass through the liquid and the wall lines to the
 * rim and the reflections on top. The inner shape is derived once from the outline and then bounds
 * both the liquid and the inner wall line. Gradients are placed by the bounding boxes of the
 * shapes, so the shading adapts to any outline. The caller's painter state is restored at the end.
 */
#include "GlassVessel.h"

#include "Shading.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <algorithm>

namespace assetgen {

namespace {

constexpr double kWall = 1.3;

void paintGlassBody(QPainter& painter, const GlassVessel& vessel)
{
    const QRectF box = vessel.outline.boundingRect();
    // More opaque at both sides than in the middle, as a round wall looks thicker where it is seen
    // edge-on.
    QLinearGradient tint(box.topLeft(), box.topRight());
    tint.setColorAt(0.0, QColor(110, 140, 165, 120));
    tint.setColorAt(0.12, QColor(190, 210, 225, 50));
    tint.setColorAt(0.5, QColor(240, 248, 255, 20));
    tint.setColorAt(0.88, QColor(185, 205, 222, 55));
    tint.setColorAt(1.0, QColor(100, 130, 155, 130));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawPath(vessel.outline);
}

void paintLiquid(QPainter& painter, const GlassVessel& vessel, const QPainterPath& inside)
{
    QPainterPath below;
    const QRectF box = inside.boundingRect();
    // The rectangle reaches one unit past the inside at the left, right and bottom, so only the
    // surface line cuts the shape.
    below.addRect(QRectF(box.left() - 1.0, vessel.liquidTop, box.width() + 2.0,
                         box.bottom() - vessel.liquidTop + 1.0));
    const QPainterPath liquid = inside.intersected(below);
    // A surface below the inside's bottom leaves no overlap, and an empty vessel skips the surface
    // ellipse as well.
    if (liquid.isEmpty())
        return;
    const QRectF body = liquid.boundingRect();
    const QColor deep = vessel.liquid.darker(170);
    QLinearGradient across(body.topLeft(), body.topRight());
    across.setColorAt(0.0, deep);
    across.setColorAt(0.22, vessel.liquid);
    across.setColorAt(0.42, vessel.liquid.lighter(125));
    across.setColorAt(0.75, vessel.liquid);
    across.setColorAt(1.0, vessel.liquid.darker(190));
    painter.setPen(Qt::NoPen);
    painter.setBrush(across);
    painter.drawPath(liquid);

    // Light gathered by the liquid glows near the bottom; the depth darkens it higher up.
    QLinearGradient depth(QPointF(0.0, body.top()), QPointF(0.0, body.bottom()));
    depth.setColorAt(0.0, QColor(0, 0, 0, 30));
    depth.setColorAt(0.6, QColor(0, 0, 0, 0));
    painter.setBrush(depth);
    painter.drawPath(liquid);
    // For a liquid 40 wide the centre lies 4 right of the middle and the radius is 18; the minimum
    // of 4 keeps a glow in narrow tubes.
    QRadialGradient glow(QPointF(body.center().x() + body.width() * 0.1, body.bottom() - 2.0),
                         std::max(4.0, body.width() * 0.45));
    glow.setColorAt(0.0, withAlpha(mix(vessel.liquid, Qt::white, 0.55), 150));
    glow.setColorAt(1.0, withAlpha(vessel.liquid.lighter(130), 0));
    painter.setBrush(glow);
    painter.drawPath(liquid);

    // The surface, an ellipse seen from slightly above.
    QPainterPath strip;
    // A slice one unit high around the surface measures how wide the inside is at that level,
    // which matters where the walls slope.
    strip.addRect(QRectF(box.left() - 1.0, vessel.liquidTop - 0.5, box.width() + 2.0, 1.0));
    const QRectF level = inside.intersected(strip).boundingRect();
    // Half the ellipse's height: a width of 20 gives 2.2, while 40 would give 4.4 and is held at
    // 3.5.
    const double depthOfSurface = std::clamp(level.width() * 0.11, 1.2, 3.5);
    painter.save();
    // Keeps the ellipse and its outline off the glass wall. This replaces any clip the caller had
    // set until the restore below.
    painter.setClipPath(inside);
    painter.setBrush(mix(vessel.liquid, Qt::white, 0.35));
    painter.setPen(QPen(withAlpha(vessel.liquid.darker(140), 200), 0.7));
    painter.drawEllipse(QPointF(level.center().x(), vessel.liquidTop), level.width() / 2.0,
                        depthOfSurface);
    painter.restore();
}

void paintRim(QPainter& painter, const GlassVessel& vessel)
{
    // Zero marks a vessel without a rim, so a real rim needs a positive y in the vessel's
    // coordinates.
    if (vessel.rimY <= 0.0)
        return;
    const double half = (vessel.rimRight - vessel.rimLeft) / 2.0;
    const QPointF centre((vessel.rimLeft + vessel.rimRight) / 2.0, vessel.rimY);
    const double depth = std::clamp(half * 0.22, 1.0, 4.0);
    painter.setBrush(QColor(150, 170, 190, 60));
    painter.setPen(QPen(QColor(80, 100, 120, 210), 1.0));
    painter.drawEllipse(centre, half, depth);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 200), 0.8));
    // From 200 to 340 degrees is the lower part of the ellipse, the lip nearest the viewer. The
    // box is narrower and 0.6 lower than the rim, so the light line runs beside the dark one.
    painter.drawArc(
        QRectF(centre.x() - half + 0.8, centre.y() - depth + 0.6, 2.0 * half - 1.6, 2.0 * depth),
        200 * 16, 140 * 16);
}

void paintHighlights(QPainter& painter, const GlassVessel& vessel)
{
    painter.save();
    painter.setClipPath(vessel.outline);
    painter.setPen(Qt::NoPen);
    for (const QPainterPath& highlight : vessel.highlights) {
        const QRectF box = highlight.boundingRect();
        // The fade spans the box of each highlight, not its slanted edges, so a strongly slanted
        // streak is lit unevenly along its length.
        QLinearGradient shine(box.topLeft(), box.topRight());
        shine.setColorAt(0.0, QColor(255, 255, 255, 0));
        shine.setColorAt(0.45, QColor(255, 255, 255, 215));
        shine.setColorAt(1.0, QColor(255, 255, 255, 0));
        painter.setBrush(shine);
        painter.drawPath(highlight);
    }
    painter.restore();
}

} // namespace

QPainterPath insideOf(const QPainterPath& outline, double wall)
{
    QPainterPathStroker stroker;
    // The stroke is centred on the outline, so only half its width reaches inwards: a wall of 1.3
    // needs a stroke of 2.6. Parts of the outline narrower than two walls vanish from the result.
    stroker.setWidth(2.0 * wall);
    stroker.setJoinStyle(Qt::RoundJoin);
    return outline.subtracted(stroker.createStroke(outline)).simplified();
}

QPainterPath streak(double topLeft, double topRight, double top, double bottomLeft,
                    double bottomRight, double bottom)
{
    // The corners go round in order; swapping the two bottom ones would make the sides cross.
    QPainterPath path(QPointF(topLeft, top));
    path.lineTo(topRight, top);
    path.lineTo(bottomRight, bottom);
    path.lineTo(bottomLeft, bottom);
    path.closeSubpath();
    return path;
}

void paintVessel(QPainter& painter, const GlassVessel& vessel)
{
    painter.save();
    const QPainterPath inside = insideOf(vessel.outline, kWall);
    paintGlassBody(painter, vessel);
    paintLiquid(painter, vessel, inside);

    // The wall lines come after the liquid, whose fill would otherwise cover the inner half of the
    // inside line.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 110), 0.7));
    painter.drawPath(inside);
    painter.setPen(QPen(QColor(70, 92, 112, 200), 1.1));
    painter.drawPath(vessel.outline);

    paintRim(painter, vessel);
    paintHighlights(painter, vessel);
    painter.restore();
}

} // namespace assetgen
