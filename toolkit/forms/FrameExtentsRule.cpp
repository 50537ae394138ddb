#include "FrameExtentsRule.h"

bool ExtentsAreAFrame(QSize outer, QMargins extents, QSize controls)
{
    const QSize client = outer.shrunkBy(extents);
    if (extents.left() < 0 || extents.top() < 0 || extents.right() < 0 || extents.bottom() < 0 ||
        client.isEmpty())
        return false;
    // Judged along each side on its own: a form may be made to scroll one
    // way only.
    const bool widthKept = outer.width() < controls.width() || client.width() >= controls.width();
    const bool heightKept =
        outer.height() < controls.height() || client.height() >= controls.height();
    return widthKept && heightKept;
}
