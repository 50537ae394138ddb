#pragma once

#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <functional>

class QPainter;

// The one way a control shows a change at once. Now() draws the given area
// of the control into its window's buffer at once and hands it to the window
// system before it returns, a Wayland compositor included (the platform's
// part is CompositorPush). During that drawing no paint handler runs:
// PaintState says a push is under way, so the form and the paint box only
// show what they already hold.
//
// Inside a Batch, Now() still draws at once, but the window system gets the
// areas drawn only when the outermost batch ends, all of them in one push:
// one request to the X server, one commit to a Wayland compositor.
namespace ScreenPush {

void Now(QWidget& control, const QRegion& area);

// Like Now(), for a control that knows how to draw `area` itself exactly as
// its paint handler would: `draw` paints it straight into the window's
// buffer, with a painter in the control's coordinates clipped to `area`, and
// no paint event is sent. Where the window's buffer cannot be drawn into now,
// or another widget (a child, a sibling above, opaque or not) is shown over
// part of `area`, it is Now() instead.
void Paint(QWidget& control, const QRect& area, const std::function<void(QPainter&)>& draw);

// Called, where set, with every area that Now() or Paint() draws of a
// control, in the control's coordinates, each drawing one call: what reaches
// the window system in one piece. For tests; an empty function stops it.
using DrawingWatch = std::function<void(const QWidget& control, const QRegion& area)>;
void WatchDrawing(DrawingWatch watch);

class Batch
{
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
};

} // namespace ScreenPush
