#include "TPaintBox.h"

#include "PaintState.h"
#include "ScreenPush.h"
#include "SystemColors.h"

#include <QPaintEvent>
#include <QPainter>
#include <vector>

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
    const PaintState& state = PaintState::OfThisThread();
    if (!state.Pushing()) {
        // The paint handler draws through the canvas, limited to the part of
        // the area being redrawn that its window answers with handlers, and
        // starts from the box's own colour as brush.
        QRegion answered = event->region();
        if (const std::optional<QRegion> area = state.HandlerArea(window()))
            answered &= area->translated(-mapTo(window(), QPoint()));
        if (!answered.isEmpty()) {
            canvas_.BrushColor = SystemColors::FromName(color_, palette());
            TCanvasClip clip(canvas_, answered);
            PaintState::HandlerScope handler(this);
            emit Paint();
        }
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

namespace {

// The bounding rectangle of each group of the area's parts that touch or
// overlap: boxes drawn over or beside one another become one rectangle,
// boxes apart stay apart.
std::vector<QRect> RectanglesAroundTouchingParts(const QRegion& area)
{
    std::vector<QRect> groups;
    for (QRect part : area) {
        for (auto group = groups.begin(); group != groups.end();) {
            if (group->adjusted(-1, -1, 1, 1).intersects(part)) {
                part |= *group;
                groups.erase(group);
                group = groups.begin(); // the grown part may touch one passed
            } else {
                ++group;
            }
        }
        groups.push_back(part);
    }
    return groups;
}

} // namespace

void TPaintBox::Flush(const QRegion& area)
{
    // One rectangle reaches the X server as one request, so a move whose
    // boxes touch shows at once, never the new sprite's top band over the old
    // sprite's bottom. Boxes apart (a fish that reappears at the other wall)
    // are drawn as a rectangle each, not as the band between them, and
    // handed to the window system together.
    FitPictureToBox();
    ScreenPush::Batch together;
    for (const QRect& changed : RectanglesAroundTouchingParts(area & rect()))
        FlushRectangle(changed);
}

void TPaintBox::FlushRectangle(const QRect& changed)
{
    if (!OpaqueIn(changed)) {
        // The window beneath shows through: it is drawn first.
        ScreenPush::Now(*this, changed);
        return;
    }
    // Where the picture hides everything beneath, it alone is what a repaint
    // shows there (during a push the paint handler shows only the picture).
    ScreenPush::Paint(*this, changed,
                      [this](QPainter& painter) { painter.drawImage(0, 0, picture_); });
}

bool TPaintBox::OpaqueIn(const QRect& area) const
{
    if (area.isEmpty() || !picture_.rect().contains(area))
        return false;
    if (!picture_.hasAlphaChannel())
        return true;
    if (picture_.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture_.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}
