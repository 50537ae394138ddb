#pragma once

// A month calendar as the classic control draws it: a grid of plain cells,
// a header row of the locale's short weekday names over six week rows of one
// month. Day 1 always sits in the first week row, under its weekday; days of
// the neighbouring months are left blank. The shown date is selected. With ReadOnly set the user can
// neither move the selection nor change the month.

#include <QDate>
#include <QFont>
#include <QFrame>
#include <QLocale>
#include <QRect>
#include <QString>
#include <array>
#include <optional>

class QPainter;

class TCalendar : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int StartOfWeek READ StartOfWeek WRITE SetStartOfWeek)
    Q_PROPERTY(QDate Date READ Date WRITE SetDate NOTIFY DateChanged)

public:
    static constexpr int kColumns = 7;
    static constexpr int kRows = 7; // the header row and six week rows
    static constexpr int kGridLineWidth = 1;

    explicit TCalendar(QWidget* parent = nullptr);

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);

    // 0 = Sunday ... 6 = Saturday: the weekday of the leftmost column.
    int StartOfWeek() const { return startOfWeek_; }
    void SetStartOfWeek(int day);

    QDate Date() const { return date_; }
    void SetDate(QDate date);

    // The cell at (column, row) in widget coordinates; row 0 is the header.
    // Each cell is (client width - 6) / 7 by (client height - 6) / 7 pixels,
    // with one grid line between neighbouring cells.
    QRect CellRect(int column, int row) const;

    // The day of the shown month at (column, row), or 0 for the header row
    // and for the blank cells before day 1 and after the month's last day.
    int DayAt(int column, int row) const;

    // What the cell shows: a short weekday name in row 0, else the day
    // number, or an empty string for a blank cell.
    QString CellText(int column, int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void DateChanged(QDate date);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The header is written in the window's font, made narrower or smaller
    // where the names would not keep clear of the grid lines.
    static constexpr int kHeaderClearance = 1;
    static constexpr int kNarrowestStretch = 50;
    static constexpr int kSmallestHeaderPixels = 8;
    // The header's font and the ink of each name in it, worked out by
    // drawing the names off-screen, which costs more than the rest of a
    // paint: kept for the font, locale, cell size and first weekday they
    // were worked out for, and worked out again only when one changes.
    struct HeaderLayout
    {
        QFont base;
        QLocale locale;
        QSize cell;
        int startOfWeek = -1;
        QFont font;
        std::array<QRect, kColumns> inks{};
        QRect rows;
    };
    const HeaderLayout& Header() const;
    QFont HeaderFont() const;
    void PaintHeader(QPainter& painter) const;

    int ColumnOfDayOne() const;
    void UpdateAccessibleText();

    bool readOnly_ = false;
    int startOfWeek_ = 0;
    QDate date_;
    mutable std::optional<HeaderLayout> header_;
};
