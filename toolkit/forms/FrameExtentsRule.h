#pragma once

#include <QMargins>
#include <QSize>

// Whether the extents a window manager publishes can be the frame of a
// window whose stored size `outer` includes its frame and whose controls
// reach to `controls` (all in the same pixels). A frame leaves a client; and
// where the stored size has room for the controls, the form was made to show
// them whole inside its frame, so a frame leaves them that room. Extents that
// take it away hold more than a frame: weston 14's XWayland window manager
// publishes its invisible shadow with its frame (38 to the sides and below,
// 59 above), which would cut a window made for a frame of a few pixels.
bool ExtentsAreAFrame(QSize outer, QMargins extents, QSize controls);
