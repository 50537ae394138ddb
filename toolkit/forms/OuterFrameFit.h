#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// A window whose stored place and size are its outer ones, the frame
// included, fitted into them once, as soon as a window manager has framed it
// and its frame is known: the client is made smaller by the frame and the
// frame put at the stored place. Without a window manager, or with extents
// that cannot be the frame (FrameExtentsRule), the stored size is the
// client's. Under a scale factor the sum is made in the frame's own pixels
// (see WindowFrame).
class OuterFrameFit
{
public:
    // The stored outer place and size, and how far the window's controls
    // reach from its corner (in logical pixels). An empty size is never fitted.
    void Store(QRect outer, QSize controls);

    // Fits the window if it is shown, framed and not fitted yet; call it
    // whenever it is shown, moved or resized, as the frame becomes known.
    void Fit(QWidget& window);

private:
    QRect outer_;
    QSize controls_;
    bool fitted_ = false;
};
