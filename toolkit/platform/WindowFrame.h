#pragma once

#include <QMargins>
#include <QRect>
#include <optional>

class QWindow;

// The frame's own pixels: on X11 the X server's (device) pixels, the unit a
// window manager publishes its frame in; under a scale factor
// (QT_SCALE_FACTOR) a logical pixel is several of them, and a frame of odd
// extents has no exact size in logical pixels at all. On Wayland the frame is
// Qt's own decoration, which Qt measures in logical pixels.

// The frame the window system puts around a top-level window, as far as it
// tells: on X11 the frame extents a window manager publishes
// (_NET_FRAME_EXTENTS, where it lists them as supported), on Wayland the
// decoration Qt draws itself. Nothing where the window system tells nothing:
// no window manager, one that publishes no extents (weston 10's XWayland
// window manager), or a window not framed yet. Whether what is published is
// a frame at all is the caller's to judge (weston 14 publishes its invisible
// shadow with it). In the frame's pixels.
std::optional<QMargins> KnownFrameMargins(const QWindow& window);

// The frame's pixels to one logical pixel: the scale factor on X11, 1 on
// Wayland.
qreal FramePixelsPerLogicalPixel(const QWindow& window);

// Places and sizes the window so that its frame, `frame` in the frame's
// pixels, covers exactly `outer` (in logical pixels, as a form stores its
// place and size): the whole sum is done in the frame's pixels, so at a scale
// factor of 2 the frame covers twice the stored rectangle to the pixel, at 1
// the stored one.
void FitFrameTo(QWindow& window, const QRect& outer, const QMargins& frame);
