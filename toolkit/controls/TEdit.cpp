#include "TEdit.h"

#include "ScreenPush.h"

#include <QPainter>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    // The style's own frame (rounded, anti-aliased, coloured by the focus)
    // is left out; the edge below takes its place, and the text keeps clear
    // of it.
    setFrame(false);
    setTextMargins(kEdgeWidth, kEdgeWidth, kEdgeWidth, kEdgeWidth);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void TEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);

    // Outer ring dark above and left, light below and right; inner ring the
    // shadow above and left, the midlight below and right. The colours are
    // the active ones in every state, as the classic edge never changes.
    // Eight solid strips: the counter repaints this at every step.
    const QPalette& colours = palette();
    const auto colour = [&colours](QPalette::ColorRole role) {
        return colours.color(QPalette::Active, role);
    };
    const int right = width() - 1, bottom = height() - 1;
    QPainter painter(this);
    painter.fillRect(0, 0, right, 1, colour(QPalette::Dark));
    painter.fillRect(0, 1, 1, bottom - 1, colour(QPalette::Dark));
    painter.fillRect(0, bottom, right + 1, 1, colour(QPalette::Light));
    painter.fillRect(right, 0, 1, bottom, colour(QPalette::Light));
    painter.fillRect(1, 1, right - 2, 1, colour(QPalette::Shadow));
    painter.fillRect(1, 2, 1, bottom - 3, colour(QPalette::Shadow));
    painter.fillRect(1, bottom - 1, right - 1, 1, colour(QPalette::Midlight));
    painter.fillRect(right - 1, 1, 1, bottom - 2, colour(QPalette::Midlight));
}

void TEdit::Repaint()
{
    ScreenPush::Now(*this, rect());
}
