#pragma once

#include <QRegion>

class QWidget;

// The one way a control shows a change at once. Now() redraws the given area
// of the control and hands it to the window system before it returns, a
// Wayland compositor included (the platform's part is CompositorPush). During
// that redraw no paint handler runs: PaintState says a push is under way, so
// the form and the paint box only show what they already hold.
namespace ScreenPush {

void Now(QWidget& control, const QRegion& area);

} // namespace ScreenPush
