/*
 * Fills whatever the picture leaves bare, then draws it unscaled; the setters store their value
 * and schedule a repaint.
 */
#include "TImage.h"

#include <QPaintEvent>
#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::SetPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

void TImage::SetCenter(bool center)
{
    center_ = center;
    update();
}

QPoint TImage::PictureOffset() const
{
    if (!center_)
        return {};
    // Negative for a larger picture: 100 pixels in a 60-pixel control give -20, cropping both
    // sides.
    return {(width() - picture_.width()) / 2, (height() - picture_.height()) / 2};
}

void TImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // A null pixmap is 0 x 0, leaving the whole control uncovered.
    const QRect pictureRect(PictureOffset(), picture_.size());
    // Whatever the picture does not cover shows the window's colour.
    const QRegion uncovered = QRegion(rect()) - pictureRect;
    for (const QRect& strip : uncovered)
        painter.fillRect(strip, palette().window());
    painter.setClipRegion(event->region());
    painter.drawPixmap(pictureRect.topLeft(), picture_);
}
