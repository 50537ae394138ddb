#include "TPaintBox.h"

#include "PaintState.h"
#include "ScreenPush.h"
#include "SystemColors.h"

#include <QPaintEvent>
#include <QPainter>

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
    if (!PaintState::OfThisThread().Pushing()) {
        // The paint handler draws through the canvas, limited to the area
        // being redrawn, and starts from the box's own colour as brush.
        canvas_.BrushColor = SystemColors::FromName(color_, palette());
        TCanvasClip clip(canvas_, event->region());
        PaintState::HandlerScope handler(this);
        emit Paint();
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(0, 0, picture_);
}

void TPaintBox::CanvasChanged(const QRegion& area)
{
    const PaintState& state = PaintState::OfThisThread();
    if (state.HandlerOwner() == this)
        return; // the repaint under way shows it
    if (state.InPaintHandler()) {
        // Qt cannot paint while it paints: show it right after.
        if (pendingFlush_.isEmpty())
            QMetaObject::invokeMethod(this, &TPaintBox::FlushPending, Qt::QueuedConnection);
        pendingFlush_ += area;
        return;
    }
    Flush(area);
}

void TPaintBox::FlushPending()
{
    const QRegion area = pendingFlush_;
    pendingFlush_ = QRegion();
    Flush(area);
}

void TPaintBox::Flush(const QRegion& area)
{
    // One rectangle reaches the X server as one request, so a move shows at
    // once, never the new sprite's top band over the old sprite's bottom.
    ScreenPush::Now(*this, area.boundingRect());
}
