#pragma once

#include <QPoint>
#include <QSize>

class QScrollBar;
class QWidget;

// Scrolls a window's controls (every direct child but the bars and the
// square between them) with two scroll bars of its own when the window is
// smaller than the controls need: a bar along each side the controls do not
// fit, and along the other one too where the first bar takes the room the
// controls needed there; the square between two bars in the window's colour;
// eight pixels a step, a page of what is seen. The controls are moved, the
// window itself is not. The bars are the window's children, made with it.
class ControlScroller
{
public:
    explicit ControlScroller(QWidget& window);

    // Whether `child` of the window is a control: not a part of the scrolling.
    bool IsControl(const QWidget* child) const;

    // How far the controls reach from the window's corner, unscrolled: what
    // a window of that size shows without a bar. An empty extent never scrolls.
    void SetExtent(QSize controls);

    // Shows the bars the window's size needs, keeping the controls where the
    // bars say; call it whenever the window's size changes.
    void Fit();

private:
    void ScrollTo(QPoint offset);

    QWidget& window_;
    QScrollBar* horizontal_;
    QScrollBar* vertical_;
    QWidget* corner_;
    QSize extent_;
    QPoint offset_;
};
