/*
 * Draws a push button with a glyph beside its caption. The setters keep the glyph sheet and the
 * image count, from which PrepareGlyphs() cuts the images for the enabled and disabled states.
 * Painting then only picks one of them and places it by GlyphRect() and CaptionRect(), which share
 * one centred layout.
 */
#include "TBitBtn.h"

#include "TransparentColour.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent)
{
    setAutoFillBackground(true);
}

void TBitBtn::SetGlyph(const QPixmap& glyph)
{
    glyph_ = glyph;
    PrepareGlyphs();
}

void TBitBtn::SetNumGlyphs(int count)
{
    // The count divides the sheet's width in PrepareGlyphs(), so it must never be 0.
    numGlyphs_ = qBound(1, count, 4);
    PrepareGlyphs();
}

void TBitBtn::SetSpacing(int spacing)
{
    spacing_ = spacing;
    update();
}

void TBitBtn::SetFramed(bool framed)
{
    if (framed_ == framed)
        return;
    framed_ = framed;
    update();
}

void TBitBtn::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // An ignored key event goes on to the parent widget.
        event->ignore();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void TBitBtn::PrepareGlyphs()
{
    normalGlyph_ = disabledGlyph_ = QPixmap();
    if (glyph_.isNull()) {
        update();
        return;
    }
    // The glyph's bottom-left pixel names its transparent colour.
    QImage stored = glyph_.toImage();
    const QRgb key = stored.pixel(0, stored.height() - 1) | 0xff000000u;
    const QImage image = ClearTransparentColour(std::move(stored), key);
    // The division drops a remainder: a sheet 37 pixels wide with 2 images gives two of 18. With 3
    // or 4 images only the first two are used.
    const int width = image.width() / numGlyphs_;
    normalGlyph_ = QPixmap::fromImage(image.copy(0, 0, width, image.height()));
    disabledGlyph_ = numGlyphs_ >= 2
                         ? QPixmap::fromImage(image.copy(width, 0, width, image.height()))
                         : normalGlyph_;
    update();
}

QPixmap TBitBtn::GlyphFor(bool enabled) const
{
    return enabled ? normalGlyph_ : disabledGlyph_;
}

QRect TBitBtn::GlyphRect() const
{
    // The normal image is measured in either state, so disabling the button moves nothing. With a
    // width of 75, a glyph of 18, spacing 4 and a caption of 30, the total is 52 and the left edge
    // 11.
    const QSize glyphSize = normalGlyph_.size();
    const int captionWidth = fontMetrics().horizontalAdvance(text());
    const int gap = glyphSize.isEmpty() || text().isEmpty() ? 0 : spacing_;
    const int total = glyphSize.width() + gap + captionWidth;
    const int left = (width() - total) / 2;
    return {QPoint(left, (height() - glyphSize.height()) / 2), glyphSize};
}

QRect TBitBtn::CaptionRect() const
{
    const QRect glyph = GlyphRect();
    const int gap = glyph.isEmpty() || text().isEmpty() ? 0 : spacing_;
    // QRect::right() is the last pixel inside, hence the + 1: a glyph 18 wide at 11 ends at 28,
    // and with spacing 4 the caption starts at 33.
    const int left = glyph.isEmpty() ? glyph.left() : glyph.right() + 1 + gap;
    return {left, 0, fontMetrics().horizontalAdvance(text()), height()};
}

void TBitBtn::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Replaces what initStyleOption() took from the button's own default setting.
    option.features.setFlag(QStyleOptionButton::DefaultButton, framed_);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // The shift of a pressed or checked button is added only while drawing, so both rectangles
    // keep describing the button when it is up.
    QPoint shift;
    if (isDown() || isChecked())
        shift = {style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                 style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this)};
    const QPixmap glyph = GlyphFor(isEnabled());
    if (!glyph.isNull())
        painter.drawPixmap(GlyphRect().topLeft() + shift, glyph);
    painter.drawItemText(CaptionRect().translated(shift), Qt::AlignLeft | Qt::AlignVCenter,
                         palette(), isEnabled(), text(), QPalette::ButtonText);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
