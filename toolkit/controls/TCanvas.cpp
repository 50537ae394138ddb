/*
 * Each drawing call limits its shape to the picture and clip region, stops if nothing remains, and
 * otherwise paints and reports that region.
 */
#include "TCanvas.h"

#include "TBitmap.h"

#include <QPainter>

QRegion TCanvas::Clipped(const QRect& rect) const
{
    QRegion area = QRegion(rect) & QRegion(picture_->rect());
    if (!clip_.isEmpty())
        area &= clip_;
    return area;
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    // QRect includes both corners, so Rectangle(0, 0, 10, 10) covers pixels 0 to 9.
    const QRect box(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
    const QRegion area = Clipped(box);
    if (area.isEmpty())
        return;
    QPainter painter(picture_);
    painter.setClipRegion(area);
    // Source mode replaces pixels, alpha included, so a translucent brush does not blend with the
    // pen colour beneath.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(box, PenColor);
    painter.fillRect(box.adjusted(1, 1, -1, -1), BrushColor);
    // Painting ends before the callback, which may read or replace the picture.
    painter.end();
    Changed(area);
}

void TCanvas::Draw(int x, int y, const TBitmap* bitmap)
{
    if (bitmap == nullptr || bitmap->Empty())
        return;
    const QImage& sprite = bitmap->Picture();
    const QRegion area = Clipped(QRect(QPoint(x, y), sprite.size()));
    if (area.isEmpty())
        return;
    QPainter painter(picture_);
    painter.setClipRegion(area);
    painter.drawImage(x, y, sprite);
    painter.end();
    Changed(area);
}

void TCanvas::Changed(const QRegion& area)
{
    if (onChanged_)
        onChanged_(area);
}
