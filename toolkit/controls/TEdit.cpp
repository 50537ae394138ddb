#include "TEdit.h"

#include "ScreenPush.h"

#include <QApplication>
#include <QPainter>
#include <QRawFont>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// The room QLineEdit leaves between its text area and the text.
constexpr int kLineEditHorizontalMargin = 2;

} // namespace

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
    // Eight solid strips.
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

void TEdit::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        digits_.valid = false;
        break;
    default:
        break;
    }
    QLineEdit::changeEvent(event);
}

void TEdit::resizeEvent(QResizeEvent* event)
{
    digits_.valid = false;
    QLineEdit::resizeEvent(event);
}

bool TEdit::ShowsNumberAlone() const
{
    if (hasFocus() || hasSelectedText() || echoMode() != Normal || !inputMask().isEmpty() ||
        isRightToLeft() || alignment() != (Qt::AlignLeft | Qt::AlignVCenter) || !isEnabled() ||
        !styleSheet().isEmpty() || !qApp->styleSheet().isEmpty())
        return false;
    const QString shown = text();
    if (shown.isEmpty())
        return false;
    for (const QChar c : shown)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

const TEdit::Digits& TEdit::DigitsForFont()
{
    if (digits_.valid)
        return digits_;
    Digits digits;
    // The text's place as QLineEdit's paint handler works it out for left
    // aligned, vertically centred text that fits.
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    contents = contents.marginsRemoved(textMargins());
    const QFontMetrics metrics = fontMetrics();
    const QFontMetricsF exact(font());
    const int lineTop = contents.y() + (contents.height() - metrics.height() + 1) / 2;
    digits.area = rect().adjusted(kEdgeWidth, kEdgeWidth, -kEdgeWidth, -kEdgeWidth);
    digits.textClip = contents;
    digits.lineWidth = contents.width() - 2 * kLineEditHorizontalMargin;
    digits.origin = QPointF(contents.x() + kLineEditHorizontalMargin,
                            lineTop - qRound(exact.ascent()) + metrics.ascent() + exact.ascent());
    const QRawFont raw = QRawFont::fromFont(font());
    const QList<quint32> indexes = raw.glyphIndexesForString(QStringLiteral("0123456789"));
    if (!raw.isValid() || indexes.size() != 10)
        return digits_; // not valid: the paint handler draws the box
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes);
    for (int d = 0; d < 10; ++d) {
        digits.glyphs[d] = indexes[d];
        digits.advances[d] = advances[d].x();
    }
    digits.run.setRawFont(raw);
    digits.valid = true;
    digits_ = digits;
    return digits_;
}

bool TEdit::CanDrawNumber()
{
    if (!ShowsNumberAlone())
        return false;
    const Digits& digits = DigitsForFont();
    if (!digits.valid)
        return false;
    qreal width = 0;
    for (const QChar c : text())
        width += digits.advances[c.unicode() - '0'];
    // Wider than the room, the paint handler scrolls it.
    return qRound(width) + 1 <= digits.lineWidth;
}

bool TEdit::DrawNumber(QPainter& painter)
{
    if (!CanDrawNumber())
        return false;
    const Digits& digits = digits_;
    const QString shown = text();
    painter.fillRect(digits.area, palette().brush(QPalette::Base));
    painter.save();
    painter.setClipRect(digits.textClip, Qt::IntersectClip);
    painter.setPen(palette().text().color());
    // One run of glyphs for the whole number, each placed after the one
    // before it as the text's layout places it.
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(shown.size());
    positions.reserve(shown.size());
    QPointF at = digits.origin;
    for (const QChar c : shown) {
        const int d = c.unicode() - '0';
        glyphs.append(digits.glyphs[d]);
        positions.append(at);
        at.rx() += digits.advances[d];
    }
    digits_.run.setGlyphIndexes(glyphs);
    digits_.run.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, 0), digits_.run);
    painter.restore();
    return true;
}

void TEdit::Repaint()
{
    ScreenPush::Of(*this).DrawNow(*this, CanDrawNumber() ? digits_.area : rect(),
                                  [this](QPainter& painter, const QRect& area) {
                                      return digits_.area.contains(area) && DrawNumber(painter);
                                  });
}
