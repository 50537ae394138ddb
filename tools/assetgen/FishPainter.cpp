/*
 * Builds the fish from a handful of closed paths in fish space and paints them with the painter's
 * current transform, so the caller decides size, tilt and position. Painting runs from back to
 * front: fins, body, eye, with the body covering the fin roots. The detail level adds outlines,
 * fin rays, scales and an eye glint for the icon and leaves them out for sprites. The same path
 * builders also feed the silhouette, so a shape changed here moves the fitted bounds too.
 */
#include "FishPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace assetgen {

namespace {

using Detail = FishPainter::Detail;

QPainterPath bodyPath()
{
    QPainterPath path(QPointF(15.0, 0.6));
    path.cubicTo(14.0, -4.6, 6.0, -6.6, 1.0, -6.3);
    path.cubicTo(-3.0, -6.0, -6.0, -4.0, -8.6, -2.3);
    path.lineTo(-8.6, 2.3);
    path.cubicTo(-6.0, 4.0, -3.0, 5.9, 1.0, 5.9);
    path.cubicTo(7.0, 5.9, 14.0, 4.2, 15.0, 0.6);
    path.closeSubpath();
    return path;
}

// The upper and lower lobes mirror each other around y = 0, with the notch at x = -13. The root
// starts at x = -7.4, inside the body, which ends at -8.6, so no gap shows.
QPainterPath tailPath()
{
    QPainterPath path(QPointF(-7.4, -1.9));
    path.cubicTo(-9.6, -3.4, -12.4, -7.6, -15.4, -7.9);
    path.cubicTo(-15.8, -5.2, -14.6, -2.2, -13.0, 0.0);
    path.cubicTo(-14.6, 2.2, -15.8, 5.2, -15.4, 7.9);
    path.cubicTo(-12.4, 7.6, -9.6, 3.4, -7.4, 1.9);
    path.closeSubpath();
    return path;
}

// The closing edge runs inside the body and is hidden once the body is painted over it.
QPainterPath backFinPath()
{
    QPainterPath path(QPointF(4.5, -5.8));
    path.cubicTo(2.0, -9.6, -4.0, -10.2, -7.2, -8.8);
    path.cubicTo(-6.2, -6.6, -6.0, -5.0, -7.0, -3.2);
    path.closeSubpath();
    return path;
}

QPainterPath bellyFinsPath()
{
    QPainterPath path(QPointF(-1.0, 5.4));
    path.quadTo(-3.0, 8.4, -6.8, 8.2);
    path.quadTo(-5.6, 6.0, -6.6, 3.4);
    path.closeSubpath();
    // A second, separate subpath: the two fins do not overlap, so one drawPath fills both.
    path.moveTo(6.0, 5.2);
    path.quadTo(5.0, 8.0, 1.6, 8.2);
    path.quadTo(2.8, 6.6, 2.0, 5.6);
    path.closeSubpath();
    return path;
}

QPainterPath sideFinPath()
{
    QPainterPath path(QPointF(5.2, 1.2));
    path.quadTo(1.0, 1.0, -1.4, 4.0);
    path.quadTo(2.4, 4.4, 5.2, 2.8);
    path.closeSubpath();
    return path;
}

void paintFins(QPainter& painter, Detail detail)
{
    // The gradient is laid out in fish space and shared by the fins, so colour depends on x alone:
    // dark red up to the body, orange at the tail tips.
    QLinearGradient finFill(QPointF(4.0, 0.0), QPointF(-15.0, 0.0));
    finFill.setColorAt(0.0, QColor(205, 30, 25));
    finFill.setColorAt(1.0, QColor(250, 120, 55));
    painter.setBrush(finFill);
    painter.setPen(detail == Detail::Icon ? QPen(QColor(120, 10, 10), 0.35) : QPen(Qt::NoPen));
    painter.drawPath(tailPath());
    painter.drawPath(backFinPath());
    painter.drawPath(bellyFinsPath());
    if (detail == Detail::Icon) {
        // Fin rays, only visible when the fish is drawn large.
        painter.setPen(QPen(QColor(170, 25, 20, 150), 0.25, Qt::SolidLine, Qt::RoundCap));
        // The rays fan out from the root: y = 5.5 gives a line from (-9, 1.65) to (-14, 5.5).
        for (const double y : {-5.5, -3.5, 3.5, 5.5})
            painter.drawLine(QPointF(-9.0, y * 0.3), QPointF(-14.0, y));
        for (const double x : {-1.0, -3.0, -5.0})
            painter.drawLine(QPointF(x, -5.6), QPointF(x - 1.2, -8.4));
    }
}

void paintBody(QPainter& painter, Detail detail)
{
    const QPainterPath body = bodyPath();
    QLinearGradient fill(QPointF(0.0, -6.3), QPointF(0.0, 5.9));
    fill.setColorAt(0.0, QColor(150, 12, 16));
    fill.setColorAt(0.35, QColor(222, 36, 30));
    fill.setColorAt(0.72, QColor(240, 82, 52));
    fill.setColorAt(1.0, QColor(250, 168, 118));
    painter.setPen(detail == Detail::Icon ? QPen(QColor(110, 8, 10), 0.35) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawPath(body);

    // Both stops share one colour and differ only in alpha, so the shine fades out without a
    // visible rim.
    QRadialGradient sheen(QPointF(6.0, -3.0), 6.5);
    sheen.setColorAt(0.0, QColor(255, 230, 210, 110));
    sheen.setColorAt(1.0, QColor(255, 230, 210, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sheen);
    painter.drawPath(body);

    if (detail == Detail::Icon) {
        // Rows of scales on the flank.
        painter.save();
        painter.setClipPath(body);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(150, 15, 15, 90), 0.22));
        for (int column = 0; column < 6; ++column) {
            for (int row = -2; row <= 2; ++row) {
                // Odd columns sit half a row lower, which staggers the scales: column 1, row 0
                // lands at (2, 1).
                const double x = 4.0 - column * 2.0;
                const double y = row * 2.0 + (column % 2) * 1.0;
                // Angles are in sixteenths of a degree. The arc runs from the top through the left
                // to the bottom, so each scale bulges towards the tail.
                painter.drawArc(QRectF(x - 1.2, y - 1.2, 2.4, 2.4), 90 * 16, 180 * 16);
            }
        }
        // Drops the clip and brings back the empty pen, so the side fin has no outline at either
        // detail level.
        painter.restore();
    }

    painter.setBrush(QColor(196, 30, 22, 210));
    painter.drawPath(sideFinPath());

    // Gill cover and mouth.
    painter.setBrush(Qt::NoBrush);
    // Sprites get the wider line because a fish unit is at most one pixel there.
    painter.setPen(QPen(QColor(130, 12, 14), detail == Detail::Icon ? 0.35 : 0.7, Qt::SolidLine,
                        Qt::RoundCap));
    QPainterPath gill(QPointF(7.0, -4.4));
    gill.quadTo(9.2, 0.0, 7.0, 4.2);
    painter.drawPath(gill);
    painter.drawLine(QPointF(15.0, 0.9), QPointF(13.2, 1.5));
}

void paintEye(QPainter& painter, Detail detail)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 250, 244));
    painter.drawEllipse(QPointF(10.6, -1.6), 2.0, 2.0);
    painter.setBrush(QColor(12, 12, 24));
    painter.drawEllipse(QPointF(11.1, -1.5), 1.25, 1.25);
    if (detail == Detail::Icon) {
        painter.setBrush(QColor(255, 255, 255, 230));
        painter.drawEllipse(QPointF(10.7, -2.0), 0.4, 0.4);
    }
}

} // namespace

QPainterPath FishPainter::silhouette()
{
    QPainterPath all = bodyPath();
    // The parts are added, not united, which is enough for bounds. Filled as one path, their
    // overlaps would become holes under Qt's default odd-even rule.
    all.addPath(tailPath());
    all.addPath(backFinPath());
    all.addPath(bellyFinsPath());
    return all;
}

void FishPainter::paint(QPainter& painter, Detail detail)
{
    painter.save();
    paintFins(painter, detail);
    paintBody(painter, detail);
    paintEye(painter, detail);
    painter.restore();
}

} // namespace assetgen
