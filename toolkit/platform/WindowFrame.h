#pragma once

#include <QMargins>
#include <optional>

class QWindow;

// The frame the window system puts around a top-level window, as far as it
// tells: on X11 the frame extents a window manager publishes
// (_NET_FRAME_EXTENTS, where it lists them as supported), on Wayland the
// decoration Qt draws itself. Nothing where the window system tells nothing
// reliable: no window manager, or one that publishes no extents (weston's
// XWayland window manager, whose frame window also holds a wide shadow).
std::optional<QMargins> KnownFrameMargins(const QWindow& window);
