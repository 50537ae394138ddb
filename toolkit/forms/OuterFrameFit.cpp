#include "OuterFrameFit.h"

#include "FrameExtentsRule.h"
#include "WindowFrame.h"

#include <QWidget>
#include <QWindow>
#include <optional>

void OuterFrameFit::Store(QRect outer, QSize controls)
{
    outer_ = outer;
    controls_ = controls;
}

void OuterFrameFit::Fit(QWidget& window)
{
    QWindow* handle = window.windowHandle();
    if (fitted_ || outer_.isEmpty() || handle == nullptr || !window.isVisible())
        return;
    const std::optional<QMargins> frame = KnownFrameMargins(*handle);
    if (!frame)
        return;
    fitted_ = true;
    const qreal scale = FramePixelsPerLogicalPixel(*handle);
    if (!ExtentsAreAFrame(outer_.size() * scale, *frame, controls_ * scale))
        return;
    if (scale == 1.0) {
        window.resize(outer_.size().shrunkBy(*frame));
        window.move(outer_.topLeft());
        return;
    }
    // Scaled, the frame's extents may have no exact size in logical pixels:
    // the window is placed in the frame's pixels, once Qt has put the
    // widget's own geometry on it (as it does when it shows a window).
    QMetaObject::invokeMethod(
        &window,
        [&window, outer = outer_, frame = *frame] {
            if (window.windowHandle() != nullptr)
                FitFrameTo(*window.windowHandle(), outer, frame);
        },
        Qt::QueuedConnection);
}
