#include "ButtonGlyphs.h"

#include "StraightAlpha.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <functional>

namespace assetgen {

namespace {

constexpr int kCell = 18;
// Pixels the picture covers less than this stay pure background, so no almost-background
// pixel appears around the picture.
constexpr int kMinimumAlpha = 64;

// Drawn premultiplied, the painter's own format: on a straight-alpha picture
// the painter would convert every span it touches back and forth with Qt's
// processor-dependent rounding.
QImage paintCell(const std::function<void(QPainter&)>& draw)
{
    QImage cell(kCell, kCell, QImage::Format_ARGB32_Premultiplied);
    cell.fill(Qt::transparent);
    QPainter painter(&cell);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return straightAlpha(cell);
}

// The disabled look: the shape in flat grey with a white relief one pixel down and right.
QImage greyed(const QImage& cell)
{
    QImage out(kCell, kCell, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            const QRgb shape = cell.pixel(x, y);
            const QRgb relief = (x > 0 && y > 0) ? cell.pixel(x - 1, y - 1) : 0u;
            const int grey = 96 + qGray(shape) * 3 / 10;
            const double a = qAlpha(shape) / 255.0;
            const double r = qAlpha(relief) / 255.0 * (1.0 - a);
            const double alpha = a + r;
            if (alpha <= 0.0)
                continue;
            const int value = static_cast<int>((grey * a + 255.0 * r) / alpha + 0.5);
            out.setPixel(x, y, qRgba(value, value, value, static_cast<int>(alpha * 255.0 + 0.5)));
        }
    }
    return out;
}

void compositeInto(QImage& glyph, const QImage& cell, int left)
{
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            const QRgb p = cell.pixel(x, y);
            const int a = qAlpha(p);
            if (a < kMinimumAlpha)
                continue;
            const auto over = [a](int top, int bottom) {
                return (top * a + bottom * (255 - a) + 127) / 255;
            };
            QRgb out = qRgb(over(qRed(p), qRed(kGlyphBackground)),
                            over(qGreen(p), qGreen(kGlyphBackground)),
                            over(qBlue(p), qBlue(kGlyphBackground)));
            if (out == kGlyphBackground)
                out = qRgb(127, 127, 8);
            glyph.setPixel(left + x, y, out);
        }
    }
}

QImage sideBySide(const QImage& cell)
{
    QImage glyph(2 * kCell, kCell, QImage::Format_RGB32);
    glyph.fill(kGlyphBackground);
    compositeInto(glyph, cell, 0);
    compositeInto(glyph, greyed(cell), kCell);
    return glyph;
}

void drawCheckMark(QPainter& painter)
{
    QPainterPath tick(QPointF(3.5, 9.5));
    tick.lineTo(7.2, 13.2);
    tick.lineTo(14.8, 4.2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 90, 20), 4.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    QLinearGradient fill(QPointF(0, 4), QPointF(0, 14));
    fill.setColorAt(0.0, QColor(130, 235, 110));
    fill.setColorAt(1.0, QColor(20, 170, 40));
    painter.setPen(QPen(QBrush(fill), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
}

void drawExitLamp(QPainter& painter)
{
    painter.setPen(QPen(QColor(0, 80, 25), 1.0));
    QLinearGradient glow(QPointF(0, 1), QPointF(0, 5));
    glow.setColorAt(0.0, QColor(110, 240, 120));
    glow.setColorAt(1.0, QColor(20, 170, 55));
    painter.setBrush(glow);
    painter.drawRect(QRectF(4.5, 0.5, 9.0, 6.0));
    // A white arrow pointing to the door, pixel by pixel so it stays sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 255, 250));
    painter.drawRect(6, 3, 6, 1);
    painter.drawRect(9, 2, 2, 3);
    painter.drawRect(9, 1, 1, 5);
    painter.setRenderHint(QPainter::Antialiasing, true);
}

void drawOpenDoor(QPainter& painter)
{
    drawExitLamp(painter);

    // The doorway: daylight seen through a dark frame.
    QLinearGradient daylight(QPointF(0, 7), QPointF(0, 17));
    daylight.setColorAt(0.0, QColor(255, 252, 215));
    daylight.setColorAt(1.0, QColor(245, 205, 110));
    painter.setBrush(daylight);
    painter.setPen(QPen(QColor(60, 35, 18), 1.0));
    painter.drawRect(QRectF(1.5, 7.5, 10.0, 10.0));

    // The door leaf, swung open towards the viewer on its right-hand hinges: its free edge
    // is nearer, so it looks taller.
    QPainterPath leaf(QPointF(11.5, 7.5));
    leaf.lineTo(16.5, 5.0);
    leaf.lineTo(16.5, 18.0);
    leaf.lineTo(11.5, 17.5);
    leaf.closeSubpath();
    QLinearGradient wood(QPointF(11.5, 0), QPointF(16.5, 0));
    wood.setColorAt(0.0, QColor(110, 56, 24));
    wood.setColorAt(1.0, QColor(200, 120, 55));
    painter.setBrush(wood);
    painter.drawPath(leaf);
    QPainterPath panel(QPointF(13.0, 8.6));
    panel.lineTo(15.2, 7.6);
    panel.lineTo(15.2, 12.0);
    panel.lineTo(13.0, 12.2);
    panel.closeSubpath();
    painter.setPen(QPen(QColor(90, 45, 20, 200), 0.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(panel);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 210, 60));
    painter.drawEllipse(QPointF(15.4, 13.6), 0.7, 0.7);
}

} // namespace

QImage drawStartGlyph()
{
    return sideBySide(paintCell(drawCheckMark));
}

QImage drawEndGlyph()
{
    return sideBySide(paintCell(drawOpenDoor));
}

} // namespace assetgen
