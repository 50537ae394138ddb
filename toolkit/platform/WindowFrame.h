#pragma once

#include <QMargins>
#include <QRect>
#include <optional>

class QWindow;

// Both functions work in the window system's own pixels (device pixels), the
// unit a window manager publishes its frame in: under a scale factor
// (QT_SCALE_FACTOR) a logical pixel is several of them, and a frame of odd
// extents has no exact size in logical pixels at all.

// The frame the window system puts around a top-level window, as far as it
// tells: on X11 the frame extents a window manager publishes
// (_NET_FRAME_EXTENTS, where it lists them as supported), on Wayland the
// decoration Qt draws itself. Nothing where the window system tells nothing
// reliable: no window manager, or one that publishes no extents (weston's
// XWayland window manager, whose frame window also holds a wide shadow).
// In device pixels.
std::optional<QMargins> KnownFrameMargins(const QWindow& window);

// Whether the window's logical pixels are its device pixels (no scale
// factor): then a widget's own geometry holds any frame exactly.
bool DevicePixelsAreLogical(const QWindow& window);

// Places and sizes the window so that its frame, `frame` in device pixels,
// covers exactly `outer` (in logical pixels, as a form stores its place and
// size): the whole sum is done in device pixels, so at a scale factor of 2 the
// frame covers twice the stored rectangle to the pixel, at 1 the stored one.
void FitFrameTo(QWindow& window, const QRect& outer, const QMargins& frame);
