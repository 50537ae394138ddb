#pragma once

#include <QGlyphRun>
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

    // Redraws the box through its window's ScreenPush: at once, or with the
    // window's other changes where they are held together. Where the box
    // shows a number alone (no cursor, selection or other state of editing),
    // only the area inside the edge is drawn, the digits straight from
    // glyphs kept for the box's font (DrawNumber), with no paint event.
    void Repaint();

    // Draws the area inside the edge as the paint handler draws it, with a
    // painter in the box's coordinates, where the box shows a number alone;
    // false, and nothing drawn, where it does not.
    bool DrawNumber(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where and how the digits are drawn, worked out once for the box's
    // font, style and size.
    struct Digits
    {
        bool valid = false;
        QRect area;      // inside the edge
        QRect textClip;  // where the paint handler lets text show
        QPointF origin;  // the baseline's start
        qreal lineWidth; // room for the text
        quint32 glyphs[10];
        qreal advances[10];
        QGlyphRun run; // in the box's font; its glyphs are the number's
    };
    bool ShowsNumberAlone() const;
    bool CanDrawNumber();
    const Digits& DigitsForFont();

    Digits digits_;
};
