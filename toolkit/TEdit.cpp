#include "TEdit.h"

#include <QPainter>
#include <qdrawutil.h>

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
    QPalette colours = palette();
    colours.setCurrentColorGroup(QPalette::Active);
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), colours, true);
}
