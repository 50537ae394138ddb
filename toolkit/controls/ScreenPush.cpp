#include "ScreenPush.h"

#include "CompositorPush.h"
#include "PaintState.h"

#include <QWidget>

namespace ScreenPush {

void Now(QWidget& control, const QRegion& area)
{
    if (!control.isVisible() || area.isEmpty())
        return;
    PaintState::PushScope pushing;
    control.repaint(area);
    CompositorPush::Push();
}

} // namespace ScreenPush
