#include "TPaintBox.h"

#include "ScreenPush.h"
#include "SystemColors.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>

TPaintBox::TPaintBox(QWidget* parent)
    : QWidget(parent), picture_(size(), QImage::Format_ARGB32_Premultiplied), canvas_(picture_)
{
    picture_.fill(Qt::transparent);
    canvas_.SetOnChanged([this](const QRegion& area) { CanvasChanged(area); });
}

void TPaintBox::FitPictureToBox()
{
    if (picture_.size() == size())
        return;
    QImage resized(size(), QImage::Format_ARGB32_Premultiplied);
    resized.fill(Qt::transparent);
    QPainter painter(&resized);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, picture_);
    painter.end();
    picture_ = std::move(resized);
    canvas_.SetPicture(picture_);
}

void TPaintBox::resizeEvent(QResizeEvent*)
{
    FitPictureToBox();
}

void TPaintBox::paintEvent(QPaintEvent* event)
{
    FitPictureToBox();
    ScreenPush& screen = ScreenPush::Of(*this);
    // The paint handler draws through the canvas, limited to the part of the
    // area being redrawn that its window answers with handlers, and starts
    // from the box's own colour as brush.
    QRegion answered = event->region();
    if (const std::optional<QRegion>& area = screen.HandlerArea())
        answered &= area->translated(-mapTo(window(), QPoint()));
    if (!answered.isEmpty()) {
        canvas_.BrushColor = SystemColors::FromName(color_, palette());
        TCanvasClip clip(canvas_, answered);
        const QScopedValueRollback<bool> handler(inPaintHandler_, true);
        ScreenPush::HandlerScope running(screen);
        emit Paint();
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(0, 0, picture_);
}

void TPaintBox::CanvasChanged(const QRegion& area)
{
    if (inPaintHandler_)
        return; // the repaint under way shows it
    ScreenPush::Of(*this).Changed(*this, area, [this](QPainter& painter, const QRect& part) {
        return DrawOpaque(painter, part);
    });
}

bool TPaintBox::DrawOpaque(QPainter& painter, const QRect& area)
{
    FitPictureToBox();
    if (!OpaqueIn(area))
        return false; // the window beneath shows through
    painter.drawImage(0, 0, picture_);
    return true;
}

bool TPaintBox::OpaqueIn(const QRect& area) const
{
    if (area.isEmpty() || !picture_.rect().contains(area))
        return false;
    if (!picture_.hasAlphaChannel())
        return true;
    if (picture_.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    // Row by row, the pixels' alpha bytes and-ed together: a loop without
    // branches, which the compiler turns into vector instructions.
    const uchar* row = picture_.constBits() + area.top() * picture_.bytesPerLine();
    for (int y = area.top(); y <= area.bottom(); ++y, row += picture_.bytesPerLine()) {
        const auto* line = reinterpret_cast<const QRgb*>(row);
        QRgb all = 0xffffffff;
        for (int x = area.left(); x <= area.right(); ++x)
            all &= line[x];
        if (qAlpha(all) != 255)
            return false;
    }
    return true;
}
