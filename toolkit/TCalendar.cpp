/*
 * Draws a month as a grid under a header row of weekday names and lets mouse or keys pick a day.
 * The selected date also decides which month is shown, and the cells are worked out from it on
 * each paint and click, with nothing cached. Painting and hit testing share the same cell geometry
 * and day arithmetic, so a click lands on the day drawn there. Clicks and keys end in setDate,
 * which updates the accessible text, repaints and tells listeners.
 */
#include "TCalendar.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>

namespace {

// QDate counts Monday = 1 ... Sunday = 7; the calendar counts Sunday = 0.
int SundayFirst(int qtDayOfWeek)
{
    // Sunday's 7 wraps to 0; Monday to Saturday stay 1 to 6.
    return qtDayOfWeek % 7;
}
int QtDayOfWeek(int sundayFirst)
{
    return sundayFirst == 0 ? 7 : sundayFirst;
}

} // namespace

TCalendar::TCalendar(QWidget* parent) : QFrame(parent), Date_(QDate::currentDate())
{
    // A sunken two-pixel edge around the grid; the grid fills what is inside.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    // Every pixel is ours: Qt never has to repaint the window underneath.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Calendar"));
    UpdateAccessibleText();
}

void TCalendar::setReadOnly(bool readOnly)
{
    // Blocks mouse and keys only; setDate still works from code.
    ReadOnly_ = readOnly;
}

void TCalendar::setStartOfWeek(int day)
{
    // Out-of-range days are pulled to the nearest end, so 9 becomes 6 (Saturday).
    day = std::clamp(day, 0, 6);
    if (day == StartOfWeek_)
        return;
    StartOfWeek_ = day;
    update();
}

void TCalendar::setDate(QDate date)
{
    // Refusing invalid dates keeps Date_ usable for the month arithmetic; stopping on an equal
    // date avoids a needless signal.
    if (!date.isValid() || date == Date_)
        return;
    Date_ = date;
    UpdateAccessibleText();
    update();
    // Emitted last, so a handler reading the calendar finds the new date in place.
    emit dateChanged(Date_);
}

QRect TCalendar::CellRect(int column, int row) const
{
    const QRect client = contentsRect();
    // Division rounds down, so all cells share one size and leftover pixels stay blank at the
    // right and bottom edges.
    const int width = (client.width() - (kColumns - 1) * kGridLineWidth) / kColumns;
    const int height = (client.height() - (kRows - 1) * kGridLineWidth) / kRows;
    return QRect(client.x() + column * (width + kGridLineWidth),
                 client.y() + row * (height + kGridLineWidth), width, height);
}

int TCalendar::ColumnOfDayOne() const
{
    const QDate first(Date_.year(), Date_.month(), 1);
    // Adding 7 keeps the remainder from going negative. With weeks starting on Monday (1), a month
    // beginning on Sunday gives (0 - 1 + 7) % 7 = 6, the last column.
    return (SundayFirst(first.dayOfWeek()) - StartOfWeek_ + 7) % 7;
}

int TCalendar::DayAt(int column, int row) const
{
    if (row < 1 || row >= kRows || column < 0 || column >= kColumns)
        return 0;
    // With day 1 in column 2, row 1 column 2 gives 0 + 2 - 2 + 1 = 1, while column 0 gives -1,
    // which is outside the month and returned as 0.
    const int day = (row - 1) * kColumns + column - ColumnOfDayOne() + 1;
    return day >= 1 && day <= Date_.daysInMonth() ? day : 0;
}

QString TCalendar::CellText(int column, int row) const
{
    if (column < 0 || column >= kColumns)
        return {};
    if (row == 0)
        return locale().dayName(QtDayOfWeek((StartOfWeek_ + column) % 7), QLocale::ShortFormat);
    const int day = DayAt(column, row);
    return day == 0 ? QString() : QString::number(day);
}

QSize TCalendar::sizeHint() const
{
    return QSize(185, 117);
}

QSize TCalendar::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    const int frame = 2 * frameWidth();
    return QSize(kColumns * (metrics.horizontalAdvance(QStringLiteral("00")) + 2) + 6 + frame,
                 kRows * (metrics.height() + 1) + 6 + frame);
}

void TCalendar::UpdateAccessibleText()
{
    setAccessibleDescription(locale().toString(Date_, QLocale::LongFormat));
}

void TCalendar::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event); // the sunken edge

    QPainter painter(this);
    const QPalette& pal = palette();
    const QRect client = contentsRect();
    painter.fillRect(client, pal.base());

    // Grid lines between the cells, across the whole grid.
    const QRect first = CellRect(0, 0);
    const QRect last = CellRect(kColumns - 1, kRows - 1);
    painter.setPen(pal.color(QPalette::Mid));
    for (int column = 0; column < kColumns - 1; ++column) {
        // right() is the cell's last pixel, so one more is the start of the gap CellRect leaves.
        const int x = CellRect(column, 0).right() + 1;
        painter.drawLine(x, first.top(), x, last.bottom());
    }
    for (int row = 0; row < kRows - 1; ++row) {
        const int y = CellRect(0, row).bottom() + 1;
        painter.drawLine(first.left(), y, last.right(), y);
    }

    const QFontMetrics metrics(font());
    // A valid date's day is at least 1, so blank cells, whose DayAt is 0, do not match it.
    const int selectedDay = Date_.day();
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const QRect cell = CellRect(column, row);
            QColor ink = pal.color(QPalette::Text);
            if (row == 0) {
                // The header row looks like a row of raised buttons.
                painter.fillRect(cell, pal.button());
                painter.setPen(pal.color(QPalette::Light));
                painter.drawLine(cell.topLeft(), cell.topRight());
                painter.drawLine(cell.topLeft(), cell.bottomLeft());
                painter.setPen(pal.color(QPalette::Dark));
                painter.drawLine(cell.bottomLeft(), cell.bottomRight());
                painter.drawLine(cell.topRight(), cell.bottomRight());
                ink = pal.color(QPalette::ButtonText);
            } else if (DayAt(column, row) == selectedDay) {
                painter.fillRect(cell, pal.highlight());
                ink = pal.color(QPalette::HighlightedText);
                if (hasFocus()) {
                    QStyleOptionFocusRect option;
                    option.initFrom(this);
                    option.rect = cell.adjusted(1, 1, -1, -1);
                    option.backgroundColor = pal.color(QPalette::Highlight);
                    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
                }
            }
            const QString text = CellText(column, row);
            if (text.isEmpty())
                continue;
            const int x = cell.x() + (cell.width() - metrics.horizontalAdvance(text)) / 2;
            // drawText places the baseline, hence the ascent added to the top of the centred text.
            const int y = cell.y() + (cell.height() - metrics.height()) / 2 + metrics.ascent();
            // Saving and restoring keeps this cell's clip from cutting off the cells painted after
            // it.
            painter.save();
            painter.setClipRect(cell);
            painter.setPen(ink);
            painter.drawText(x, y, text);
            painter.restore();
        }
    }
}

void TCalendar::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (ReadOnly_ || event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    // Starts below the header. A click on a grid line or a blank cell selects nothing.
    for (int row = 1; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            if (!CellRect(column, row).contains(pos))
                continue;
            if (const int day = DayAt(column, row))
                setDate(QDate(Date_.year(), Date_.month(), day));
            return;
        }
    }
}

void TCalendar::keyPressEvent(QKeyEvent* event)
{
    // Within the month the arrows move the selection; PageUp and PageDown
    // turn the month; Home and End go to its first and last day.
    QDate target;
    switch (event->key()) {
    case Qt::Key_Left:
        target = Date_.addDays(-1);
        break;
    case Qt::Key_Right:
        target = Date_.addDays(1);
        break;
    case Qt::Key_Up:
        target = Date_.addDays(-kColumns);
        break;
    case Qt::Key_Down:
        target = Date_.addDays(kColumns);
        break;
    case Qt::Key_PageUp:
        // addMonths shortens the day where needed: 31 March goes back to the last day of February.
        target = Date_.addMonths(-1);
        break;
    case Qt::Key_PageDown:
        target = Date_.addMonths(1);
        break;
    case Qt::Key_Home:
        target = QDate(Date_.year(), Date_.month(), 1);
        break;
    case Qt::Key_End:
        target = QDate(Date_.year(), Date_.month(), Date_.daysInMonth());
        break;
    default:
        // Enter and Return among them: the window gives those to its
        // default button.
        QFrame::keyPressEvent(event);
        return;
    }
    // Accepted even when read-only or when the move is refused below, so the parent does not act
    // on the key.
    event->accept();
    if (ReadOnly_)
        return;
    // Arrows stop at the month's edge: from the 3rd, Up would land in the previous month and is
    // dropped. An arrow moves one row at most, so comparing month numbers is enough.
    const bool turnsMonth = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    if (turnsMonth || target.month() == Date_.month())
        setDate(target);
}
