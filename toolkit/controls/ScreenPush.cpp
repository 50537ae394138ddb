#include "ScreenPush.h"

#include "CompositorPush.h"
#include "PaintState.h"
#include "WindowSystemMessages.h"

#include <QBackingStore>
#include <QPainter>
#include <QWindow>
#include <utility>

namespace ScreenPush {

namespace {

// What the open batches have drawn and not yet handed to the window system.
struct Drawn
{
    int batches = 0;
    QPointer<QWidget> window;
    QRegion area; // in the window's coordinates
};

DrawingWatch& Watch()
{
    thread_local DrawingWatch watch;
    return watch;
}

void Watched(const QWidget& control, const QRegion& area)
{
    if (Watch())
        Watch()(control, area);
}

Drawn& DrawnOnThisThread()
{
    thread_local Drawn drawn;
    return drawn;
}

void HandOver(Drawn& drawn)
{
    QWidget* window = drawn.window;
    const QRegion area = std::exchange(drawn.area, QRegion());
    drawn.window = nullptr;
    if (window == nullptr || area.isEmpty() || window->windowHandle() == nullptr ||
        !window->windowHandle()->isExposed())
        return;
    window->backingStore()->flush(area, window->windowHandle());
    CompositorPush::Send();
}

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

// Nothing is drawn over `area` of the control: no child of it, and no
// widget stacked above it or above one of its parents, shown over that area,
// opaque or not.
bool Uncovered(const QWidget& control, const QRect& area)
{
    for (const QObject* child : control.children())
        if (child->isWidgetType() && static_cast<const QWidget*>(child)->isVisible() &&
            static_cast<const QWidget*>(child)->geometry().intersects(area))
            return false;
    const QWidget* widget = &control;
    QRect inParent = area;
    while (!widget->isWindow()) {
        const QWidget* parent = widget->parentWidget();
        inParent.translate(widget->pos());
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(widget) + 1; i < siblings.size(); ++i) {
            const QObject* sibling = siblings[i];
            if (sibling->isWidgetType() && static_cast<const QWidget*>(sibling)->isVisible() &&
                !static_cast<const QWidget*>(sibling)->isWindow() &&
                static_cast<const QWidget*>(sibling)->geometry().intersects(inParent))
                return false;
        }
        inParent &= parent->rect();
        widget = parent;
    }
    return true;
}

} // namespace

void WatchDrawing(DrawingWatch watch)
{
    Watch() = std::move(watch);
}

void Now(QWidget& control, const QRegion& area)
{
    if (!control.isVisible() || area.isEmpty())
        return;
    Watched(control, area);
    Batch batch;
    Drawn& drawn = DrawnOnThisThread();
    QWidget* window = control.window();
    if (drawn.window != window)
        HandOver(drawn);
    const QRegion inWindow = area.translated(control.mapTo(window, QPoint()));
    PaintState::PushScope pushing;
    QBackingStore* buffer = BufferReady(*window);
    if (buffer == nullptr) {
        // Qt's own repaint, which draws and hands over together.
        WindowSystemMessages::TakeWaiting();
        window->repaint(inWindow);
        CompositorPush::Send();
        return;
    }
    if (drawn.area.isEmpty())
        WindowSystemMessages::TakeWaiting(); // a buffer the compositor freed is reused
    // The window and its controls draw that area as a repaint of it would.
    buffer->beginPaint(inWindow);
    window->render(buffer->paintDevice(), inWindow.boundingRect().topLeft(), inWindow,
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
    buffer->endPaint();
    drawn.window = window;
    drawn.area += inWindow;
}

void Paint(QWidget& control, const QRect& area, const std::function<void(QPainter&)>& draw)
{
    if (!control.isVisible() || area.isEmpty())
        return;
    QWidget* window = control.window();
    QBackingStore* buffer = BufferReady(*window);
    if (buffer == nullptr || !Uncovered(control, area)) {
        Now(control, area);
        return;
    }
    Watched(control, area);
    Batch batch;
    Drawn& drawn = DrawnOnThisThread();
    if (drawn.window != window)
        HandOver(drawn);
    const QPoint offset = control.mapTo(window, QPoint());
    const QRect inWindow = area.translated(offset);
    if (drawn.area.isEmpty())
        WindowSystemMessages::TakeWaiting(); // a buffer the compositor freed is reused
    buffer->beginPaint(inWindow);
    {
        QPainter painter(buffer->paintDevice());
        painter.translate(offset);
        painter.setClipRect(area);
        draw(painter);
    }
    buffer->endPaint();
    drawn.window = window;
    drawn.area += inWindow;
}

Batch::Batch()
{
    ++DrawnOnThisThread().batches;
}

Batch::~Batch()
{
    Drawn& drawn = DrawnOnThisThread();
    if (--drawn.batches == 0)
        HandOver(drawn);
}

} // namespace ScreenPush
