#include "TCalendar.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <utility>

namespace {

// QDate counts Monday = 1 ... Sunday = 7; the calendar counts Sunday = 0.
int SundayFirst(int qtDayOfWeek)
{
    return qtDayOfWeek % 7;
}
int QtDayOfWeek(int sundayFirst)
{
    return sundayFirst == 0 ? 7 : sundayFirst;
}

// The pixels a text covers when drawn with its baseline's start at (0, 0),
// found by drawing it: the font's metrics leave out the anti-aliased fringe
// and are not always exact for a condensed face.
QRect InkOf(const QFont& font, const QString& text)
{
    const QFontMetrics metrics(font);
    const int pad = metrics.height();
    QImage image(metrics.horizontalAdvance(text) + 2 * pad, 3 * pad,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(pad, 2 * pad, text);
    }
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0)
                ink |= QRect(x - pad, y - 2 * pad, 1, 1);
    }
    return ink;
}

} // namespace

TCalendar::TCalendar(QWidget* parent) : QFrame(parent), date_(QDate::currentDate())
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

void TCalendar::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
}

void TCalendar::SetStartOfWeek(int day)
{
    day = std::clamp(day, 0, 6);
    if (day == startOfWeek_)
        return;
    startOfWeek_ = day;
    update();
}

void TCalendar::SetDate(QDate date)
{
    if (!date.isValid() || date == date_)
        return;
    date_ = date;
    UpdateAccessibleText();
    update();
    emit DateChanged(date_);
}

namespace {

// Where part `index` of `count` parts starts when they share `length` pixels
// with a grid line between each two: the parts differ by a pixel at most, and
// part `count` starts one grid line past the end.
int PartStart(int length, int count, int index)
{
    return index * (length - (count - 1) * TCalendar::kGridLineWidth) / count +
           index * TCalendar::kGridLineWidth;
}

} // namespace

QRect TCalendar::CellRect(int column, int row) const
{
    // The columns and rows share the whole inside, so that the last of each
    // ends at the edge as the first begins at it.
    const QRect client = contentsRect();
    const int left = PartStart(client.width(), kColumns, column);
    const int top = PartStart(client.height(), kRows, row);
    return QRect(client.x() + left, client.y() + top,
                 PartStart(client.width(), kColumns, column + 1) - kGridLineWidth - left,
                 PartStart(client.height(), kRows, row + 1) - kGridLineWidth - top);
}

int TCalendar::ColumnOfDayOne() const
{
    const QDate first(date_.year(), date_.month(), 1);
    return (SundayFirst(first.dayOfWeek()) - startOfWeek_ + 7) % 7;
}

int TCalendar::DayAt(int column, int row) const
{
    if (row < 1 || row >= kRows || column < 0 || column >= kColumns)
        return 0;
    const int day = (row - 1) * kColumns + column - ColumnOfDayOne() + 1;
    return day >= 1 && day <= date_.daysInMonth() ? day : 0;
}

QString TCalendar::CellText(int column, int row) const
{
    if (column < 0 || column >= kColumns)
        return {};
    if (row == 0)
        return locale().dayName(QtDayOfWeek((startOfWeek_ + column) % 7), QLocale::ShortFormat);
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
    setAccessibleDescription(locale().toString(date_, QLocale::LongFormat));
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
        const int x = CellRect(column, 0).right() + 1;
        painter.drawLine(x, first.top(), x, last.bottom());
    }
    for (int row = 0; row < kRows - 1; ++row) {
        const int y = CellRect(0, row).bottom() + 1;
        painter.drawLine(first.left(), y, last.right(), y);
    }

    const QFontMetrics metrics(font());
    const int selectedDay = date_.day();
    PaintHeader(painter);
    for (int row = 1; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const QRect cell = CellRect(column, row);
            QColor ink = pal.color(QPalette::Text);
            if (DayAt(column, row) == selectedDay) {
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
            const int y = cell.y() + (cell.height() - metrics.height()) / 2 + metrics.ascent();
            painter.save();
            painter.setClipRect(cell);
            painter.setPen(ink);
            painter.drawText(x, y, text);
            painter.restore();
        }
    }
}

QFont TCalendar::HeaderFont() const
{
    // Each name keeps a pixel of background from the grid lines on every
    // side. A name too wide for that is condensed (the same glyphs, narrower,
    // at the same height), one too tall is set a pixel smaller; the locale's
    // short names are never replaced.
    const QRect cell = CellRect(0, 0);
    const int roomWidth = cell.width() - 2 * kHeaderClearance;
    const int roomHeight = cell.height() - 2 * kHeaderClearance;
    QFont header = font();
    const auto inkOfNames = [this](const QFont& candidate) {
        QRect rows;
        int widest = 0;
        for (int column = 0; column < kColumns; ++column) {
            const QRect ink = InkOf(candidate, CellText(column, 0));
            widest = std::max(widest, ink.width());
            rows |= QRect(0, ink.top(), 1, ink.height());
        }
        return QSize(widest, rows.height());
    };
    QSize ink = inkOfNames(header);
    while (ink.height() > roomHeight && QFontInfo(header).pixelSize() > kSmallestHeaderPixels) {
        header.setPixelSize(QFontInfo(header).pixelSize() - 1);
        ink = inkOfNames(header);
    }
    if (ink.width() > roomWidth) {
        int stretch = std::max(kNarrowestStretch, 100 * roomWidth / ink.width());
        header.setStretch(stretch);
        while (inkOfNames(header).width() > roomWidth && stretch > kNarrowestStretch) {
            header.setStretch(--stretch);
        }
    }
    return header;
}

const TCalendar::HeaderLayout& TCalendar::Header() const
{
    const QSize cell = CellRect(0, 0).size();
    if (header_ && header_->base == font() && header_->locale == locale() &&
        header_->cell == cell && header_->startOfWeek == startOfWeek_)
        return *header_;
    HeaderLayout header{font(), locale(), cell, startOfWeek_, HeaderFont(), {}, {}};
    for (int column = 0; column < kColumns; ++column)
        header.rows |= header.inks[column] = InkOf(header.font, CellText(column, 0));
    return header_.emplace(std::move(header));
}

void TCalendar::PaintHeader(QPainter& painter) const
{
    // The names share a baseline that centres the ink of all seven in the
    // row; each name is centred by its own ink in its column.
    const HeaderLayout& header = Header();
    painter.setFont(header.font);
    painter.setPen(palette().color(QPalette::Text));
    for (int column = 0; column < kColumns; ++column) {
        const QRect cell = CellRect(column, 0);
        const QString name = CellText(column, 0);
        const QRect& ink = header.inks[column];
        const int x = cell.x() + (cell.width() - ink.width()) / 2 - ink.left();
        const int baseline =
            cell.y() + (cell.height() - header.rows.height()) / 2 - header.rows.top();
        painter.save();
        painter.setClipRect(cell);
        painter.drawText(x, baseline, name);
        painter.restore();
    }
}

void TCalendar::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (readOnly_ || event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    for (int row = 1; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            if (!CellRect(column, row).contains(pos))
                continue;
            if (const int day = DayAt(column, row))
                SetDate(QDate(date_.year(), date_.month(), day));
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
        target = date_.addDays(-1);
        break;
    case Qt::Key_Right:
        target = date_.addDays(1);
        break;
    case Qt::Key_Up:
        target = date_.addDays(-kColumns);
        break;
    case Qt::Key_Down:
        target = date_.addDays(kColumns);
        break;
    case Qt::Key_PageUp:
        target = date_.addMonths(-1);
        break;
    case Qt::Key_PageDown:
        target = date_.addMonths(1);
        break;
    case Qt::Key_Home:
        target = QDate(date_.year(), date_.month(), 1);
        break;
    case Qt::Key_End:
        target = QDate(date_.year(), date_.month(), date_.daysInMonth());
        break;
    default:
        // Enter and Return among them: the window gives those to its
        // default button.
        QFrame::keyPressEvent(event);
        return;
    }
    event->accept();
    if (readOnly_)
        return;
    const bool turnsMonth = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    if (turnsMonth || target.month() == date_.month())
        SetDate(target);
}
