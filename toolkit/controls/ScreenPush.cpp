#include "ScreenPush.h"

#include "CompositorPush.h"
#include "TPaintBox.h"
#include "WindowSystemMessages.h"

#include <QBackingStore>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace {

// The window's buffer, where it can be drawn into now: the window is shown
// and its buffer has the window's size (after a resize Qt's own repaint
// first sizes it).
QBackingStore* BufferReady(QWidget& window)
{
    QWindow* handle = window.windowHandle();
    QBackingStore* buffer = window.backingStore();
    if (handle == nullptr || !handle->isExposed() || buffer == nullptr)
        return nullptr;
    return buffer->size() == window.size() ? buffer : nullptr;
}

bool ShownWidget(const QObject* object)
{
    return object->isWidgetType() && static_cast<const QWidget*>(object)->isVisible() &&
           !static_cast<const QWidget*>(object)->isWindow();
}

// Nothing is drawn over `area` of the control: no child of it, and no
// widget stacked above it or above one of its parents, shown over that area,
// opaque or not.
bool Uncovered(const QWidget& control, const QRect& area)
{
    for (const QObject* child : control.children())
        if (ShownWidget(child) && static_cast<const QWidget*>(child)->geometry().intersects(area))
            return false;
    const QWidget* widget = &control;
    QRect inParent = area;
    while (!widget->isWindow()) {
        const QWidget* parent = widget->parentWidget();
        inParent.translate(widget->pos());
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(widget) + 1; i < siblings.size(); ++i)
            if (ShownWidget(siblings[i]) &&
                static_cast<const QWidget*>(siblings[i])->geometry().intersects(inParent))
                return false;
        inParent &= parent->rect();
        widget = parent;
    }
    return true;
}

// What a window fills its background with before anything is drawn on it.
void FillWindowBackground(QPainter& painter, const QWidget& window, const QRect& area)
{
    const QBrush own = window.palette().brush(window.backgroundRole());
    if (!(window.autoFillBackground() && own.isOpaque())) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, window.palette().brush(QPalette::Window));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (window.autoFillBackground())
        painter.fillRect(area, own);
}

// Draws `area` of the widget (in its coordinates) and of everything shown on
// it there, bottom to top, from what each holds: the window its background
// (its paint handler drew nothing that it holds), a paint box its picture,
// any other control by painting itself. `at` is the widget's place in the
// painter's coordinates.
void DrawFromHeld(QPainter& painter, QWidget& widget, const QRegion& area, QPoint at)
{
    painter.save();
    painter.setClipRegion(area.translated(at));
    painter.translate(at);
    if (widget.isWindow())
        FillWindowBackground(painter, widget, area.boundingRect());
    else if (auto* box = qobject_cast<TPaintBox*>(&widget))
        painter.drawImage(0, 0, box->Picture());
    else
        widget.render(&painter, area.boundingRect().topLeft(), area, QWidget::RenderFlags());
    painter.restore();
    for (QObject* child : widget.children()) {
        if (!ShownWidget(child))
            continue;
        QWidget& shown = *static_cast<QWidget*>(child);
        const QRegion inChild = (area & shown.geometry()).translated(-shown.pos());
        if (!inChild.isEmpty())
            DrawFromHeld(painter, shown, inChild, at + shown.pos());
    }
}

// The bounding rectangle of each group of the area's parts that touch or
// overlap: one rectangle reaches the X server as one request, so boxes drawn
// over or beside one another (a fish's move) show at once, never the new
// sprite's top band over the old sprite's bottom. Boxes apart (a fish that
// reappears at the other wall) stay apart, not the band between them.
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

ScreenPush::ScreenPush(QWidget& window) : QObject(&window), window_(window) {}

ScreenPush& ScreenPush::Of(QWidget& widget)
{
    QWidget& window = *widget.window();
    if (auto* screen = window.findChild<ScreenPush*>(QString(), Qt::FindDirectChildrenOnly))
        return *screen;
    return *new ScreenPush(window);
}

void ScreenPush::Record(std::vector<Change>& changes, QWidget& control, const QRegion& area,
                        DrawHeld drawHeld)
{
    auto same = std::find_if(changes.begin(), changes.end(), [&control](const Change& change) {
        return change.control == &control;
    });
    if (same == changes.end()) {
        changes.push_back({&control, area, std::move(drawHeld)});
    } else {
        same->area += area;
        same->drawHeld = std::move(drawHeld);
    }
}

void ScreenPush::Changed(QWidget& control, const QRegion& area, DrawHeld drawHeld)
{
    if (!control.isVisible() || area.isEmpty())
        return;
    if (handlersRunning_ > 0) {
        Record(afterPaint_, control, area, std::move(drawHeld));
        Defer(afterPaint_);
        return;
    }
    Record(changes_, control, area, std::move(drawHeld));
    if (together_ == 0) {
        Draw(changes_);
        Show();
    }
}

void ScreenPush::DrawNow(QWidget& control, const QRegion& area, DrawHeld drawHeld)
{
    Changed(control, area, std::move(drawHeld));
    if (handlersRunning_ == 0)
        Draw(changes_);
}

// Qt cannot paint while it paints: right after.
void ScreenPush::Defer(std::vector<Change>& changes)
{
    if (&changes != &afterPaint_) {
        for (Change& change : changes)
            if (change.control != nullptr)
                Record(afterPaint_, *change.control, change.area, std::move(change.drawHeld));
        changes.clear();
    }
    if (!std::exchange(afterPaintQueued_, true))
        QMetaObject::invokeMethod(this, &ScreenPush::DrawAfterPaint, Qt::QueuedConnection);
}

void ScreenPush::DrawAfterPaint()
{
    afterPaintQueued_ = false;
    if (handlersRunning_ > 0) {
        Defer(afterPaint_);
        return;
    }
    Draw(afterPaint_);
    if (together_ == 0)
        Show();
}

void ScreenPush::Draw(std::vector<Change>& changes)
{
    std::vector<Change> now;
    now.swap(changes);
    struct Piece
    {
        const Change* change;
        QRect area;    // in the control's coordinates
        QPoint offset; // the control's place in the window
    };
    std::vector<Piece> pieces;
    QRegion inWindow;
    // Without a buffer to draw into now, Qt's own repaint of the whole window
    // is still to come, and it shows what the controls hold.
    QBackingStore* buffer = BufferReady(window_);
    for (const Change& change : now) {
        QWidget* control = change.control;
        if (buffer == nullptr || control == nullptr || !control->isVisible() ||
            control->window() != &window_)
            continue;
        const QPoint offset = control->mapTo(&window_, QPoint());
        for (const QRect& part : RectanglesAroundTouchingParts(change.area & control->rect())) {
            pieces.push_back({&change, part, offset});
            inWindow += part.translated(offset);
        }
    }
    if (!pieces.empty()) {
        ++together_; // what the drawing itself changes waits
        if (drawn_.isEmpty())
            WindowSystemMessages::TakeWaiting(); // a buffer the compositor freed is reused
        buffer->beginPaint(inWindow);
        {
            QPainter painter(buffer->paintDevice());
            for (const Piece& piece : pieces) {
                QWidget& control = *piece.change->control;
                if (watch_)
                    watch_(control, piece.area);
                bool drawn = false;
                if (piece.change->drawHeld && Uncovered(control, piece.area)) {
                    painter.setWorldTransform(
                        QTransform::fromTranslate(piece.offset.x(), piece.offset.y()));
                    painter.setClipRect(piece.area);
                    drawn = piece.change->drawHeld(painter, piece.area);
                }
                if (!drawn) {
                    painter.resetTransform();
                    painter.setClipping(false);
                    DrawFromHeld(painter, window_, QRegion(piece.area.translated(piece.offset)),
                                 QPoint());
                }
            }
        }
        buffer->endPaint();
        drawn_ += inWindow;
        --together_;
    }
    now.clear();
    if (changes.empty())
        changes.swap(now); // keeps its room for the next step
}

void ScreenPush::Show()
{
    const QRegion area = std::exchange(drawn_, QRegion());
    QWindow* handle = window_.windowHandle();
    if (area.isEmpty() || handle == nullptr || !handle->isExposed())
        return;
    window_.backingStore()->flush(area, handle);
    CompositorPush::Send();
}

void ScreenPush::EndTogether()
{
    if (--together_ > 0)
        return;
    if (handlersRunning_ > 0) {
        Defer(changes_);
        return;
    }
    Draw(changes_);
    Show();
}

ScreenPush::Together::Together(QWidget& widget) : screen_(&ScreenPush::Of(widget))
{
    ++screen_->together_;
}

ScreenPush::Together::~Together()
{
    if (screen_ != nullptr)
        screen_->EndTogether();
}

ScreenPush::HandlerScope::HandlerScope(ScreenPush& screen) : screen_(&screen)
{
    ++screen_->handlersRunning_;
}

ScreenPush::HandlerScope::~HandlerScope()
{
    if (screen_ != nullptr)
        --screen_->handlersRunning_;
}
