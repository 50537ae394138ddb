/*
 * A sunken label that resizes itself to AutoSize() when Qt polishes it and whenever its font
 * changes.
 */
#include "TStaticText.h"

#include <QEvent>

TStaticText::TStaticText(QWidget* parent) : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(1);
    setIndent(0); // a framed label would otherwise indent by half an "x"
}

QSize TStaticText::AutoSize() const
{
    // Text 50 pixels wide in a font 13 pixels high gives 54 by 17.
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + kBorderAllowance,
            metrics.height() + kBorderAllowance};
}

void TStaticText::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        resize(AutoSize());
}

bool TStaticText::event(QEvent* event)
{
    // QLabel handles the event first, so that the text is measured after polishing.
    const bool handled = QLabel::event(event);
    if (event->type() == QEvent::Polish)
        resize(AutoSize());
    return handled;
}
