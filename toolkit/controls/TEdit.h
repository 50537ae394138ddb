#pragma once

#include <QLineEdit>

// A single-line edit box with the classic sunken client edge: two pixels of
// 3-D shading around a flat text area, drawn in the desktop's colours and
// the same whether the box is focused, hovered, read-only or disabled. The
// text sits inside the edge; the box's height is the one it is given.
class TEdit : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int kEdgeWidth = 2;

    explicit TEdit(QWidget* parent = nullptr);

    // Redraws the box at once and hands the result to the window system,
    // a Wayland compositor included, before returning.
    void Repaint();

protected:
    void paintEvent(QPaintEvent* event) override;
};
