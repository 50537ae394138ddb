// The month calendar: where the days land, how big the cells are, what the
// header says, that ReadOnly means read-only, and what the grid looks like.

#include "TCalendar.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

namespace {

// A February 2026 fixture: the month starts on a Sunday and its 28 days fill
// exactly the first four week rows.
const QDate kWednesday11February2026(2026, 2, 11);

// Cells of a 185 x 117 calendar, worked out by hand: the 2-pixel edge leaves
// 181 x 113 inside, so columns are (181 - 6) / 7 = 25 wide; the rows share
// 113 - 6 = 107 pixels, row r ending at 107 * (r + 1) / 7 rounded down (15,
// 15, 15, 16, 15, 15, 16 high), one grid line apart.
QRect Cell185x117(int column, int row)
{
    // Row r starts below the heights of the rows above it plus r grid lines: row 4 at 61 + 4 = 65,
    // and row 6 at 91 + 6 = 97, which with its 16 pixels ends at 113, the whole inside height.
    static constexpr int kTop[] = {0, 16, 32, 48, 65, 81, 97};
    static constexpr int kHeight[] = {15, 15, 15, 16, 15, 15, 16};
    // The step of 26 is a 25-pixel column and its grid line, and the leading 2 is the edge. Column
    // and row must lie in 0 to 6, with row 0 the header; nothing checks them. The values hold for
    // a 185 x 117 calendar only, so a test must resize to that before it uses them.
    return QRect(2 + 26 * column, 2 + kTop[row], 25, kHeight[row]);
}

// The window the calendar sits in; it notes the keys the calendar passes on.
class KeyRecordingWindow : public QWidget
{
public:
    QList<int> Keys;

protected:
    // Qt offers a key event to the parent only when the child ignores it, so a key noted here is
    // one the calendar did not keep.
    void keyPressEvent(QKeyEvent* event) override { Keys.append(event->key()); }
};

// Blank means one single colour, whatever that colour is: a cell filled with the highlight and
// nothing else would count as blank, while a number written on it makes it not blank.
bool IsBlank(const QImage& image, const QRect& cell)
{
    // The reference colour comes from the cell itself, so the check needs no palette and works for
    // the selected cell as for the others.
    const QRgb background = image.pixel(cell.topLeft());
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (image.pixel(x, y) != background)
                return false;
    return true;
}

// The sum of the red, green and blue differences, from 0 for equal colours to 765 between black
// and white; alpha is left out. It tells which of two colours a blended glyph pixel is nearer to.
int Distance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

} // namespace

// Qt Test runs the private slots as tests: a slot named like another with _data added fills the
// table, and the test then runs once for each row, with init and cleanup around each run. Most of
// the tests make their own calendar, set it up and read it through its cell functions or through a
// grabbed picture. The state they share is the process-wide default locale, which init and cleanup
// reset, and the application font set in main.
class TCalendarTest : public QObject
{
    Q_OBJECT

private slots:
    // Names and dates are compared as text in some tests, so each run starts from a fixed locale
    // instead of the machine's own.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Qt Test calls this after a failed run too, so a test that set another default locale and
    // returned early at a failed check does not pass it on.
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void startsOnToday()
    {
        TCalendar calendar;
        QCOMPARE(calendar.Date(), QDate::currentDate());
    }

    void dayOneSitsInTheFirstWeekRowUnderItsWeekday_data()
    {
        QTest::addColumn<QDate>("first");
        // The first weekday counts from 0 for Sunday, so 1 is Monday and 6 is Saturday.
        QTest::addColumn<int>("startOfWeek");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("lastColumn");
        // Row 0 is the header, so the weeks are rows 1 to 6. The last day's cell follows from day
        // 1's column: August 2026 starts in column 6, its 31st is cell 6 + 30 = 36 counted from 0,
        // and 36 = 5 * 7 + 1 gives column 1 of the sixth week, row 6.
        QTest::addColumn<int>("lastRow");

        QTest::newRow("Sunday: February 2026") << QDate(2026, 2, 1) << 0 << 0 << 6 << 4;
        QTest::newRow("Monday: June 2026") << QDate(2026, 6, 1) << 0 << 1 << 2 << 5;
        QTest::newRow("Tuesday: September 2026") << QDate(2026, 9, 1) << 0 << 2 << 3 << 5;
        QTest::newRow("Wednesday: April 2026") << QDate(2026, 4, 1) << 0 << 3 << 4 << 5;
        QTest::newRow("Thursday: January 2026") << QDate(2026, 1, 1) << 0 << 4 << 6 << 5;
        QTest::newRow("Friday: May 2026") << QDate(2026, 5, 1) << 0 << 5 << 0 << 6;
        QTest::newRow("Saturday: August 2026") << QDate(2026, 8, 1) << 0 << 6 << 1 << 6;
        // The same month as in the first row, with the week moved on by a day: Sunday the 1st goes
        // from column 0 to column 6, and the 28th to cell 6 + 27 = 33, which is column 5, row 5.
        QTest::newRow("weeks from Monday: February 2026") << QDate(2026, 2, 1) << 1 << 6 << 5 << 5;
        QTest::newRow("weeks from Monday: June 2026") << QDate(2026, 6, 1) << 1 << 0 << 1 << 5;
    }
    void dayOneSitsInTheFirstWeekRowUnderItsWeekday()
    {
        QFETCH(QDate, first);
        QFETCH(int, startOfWeek);
        QFETCH(int, column);
        QFETCH(int, lastColumn);
        QFETCH(int, lastRow);

        TCalendar calendar;
        calendar.SetStartOfWeek(startOfWeek);
        calendar.SetDate(first.addDays(14)); // the selected day must not matter

        // The number and the text of a cell are checked apart, because the calendar hands them out
        // through two functions.
        QCOMPARE(calendar.DayAt(column, 1), 1);
        QCOMPARE(calendar.CellText(column, 1), QStringLiteral("1"));
        QCOMPARE(calendar.DayAt(lastColumn, lastRow), first.daysInMonth());
        QCOMPARE(calendar.CellText(lastColumn, lastRow), QString::number(first.daysInMonth()));
        // The neighbouring months' days stay blank.
        if (column > 0)
            QCOMPARE(calendar.CellText(column - 1, 1), QString());
        // A month that ends in column 6, as January 2026 does, has no cell to the right in its
        // last week.
        if (lastColumn < 6)
            QCOMPARE(calendar.CellText(lastColumn + 1, lastRow), QString());
        // With the last day in row 6 no week row is left below; otherwise the row after it must
        // start blank.
        if (lastRow < 6)
            QCOMPARE(calendar.CellText(0, lastRow + 1), QString());
    }

    void cellGeometry_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QRect>("cell");

        // 185 x 117: inside the edge 181 x 113; 175 / 7 = 25 wide, 107 / 7 = 15 high.
        QTest::newRow("185x117 header, left") << QSize(185, 117) << 0 << 0 << QRect(2, 2, 25, 15);
        // Column 6 starts at 2 + 6 * 26 = 158 and ends at 158 + 25 - 1 = 182, the last pixel
        // inside the edge.
        QTest::newRow("185x117 header, right")
            << QSize(185, 117) << 6 << 0 << QRect(158, 2, 25, 15);
        // Column 3 starts at 2 + 3 * 26 = 80, and row 1 at 2 + 15 + 1 = 18, behind the header and
        // one grid line.
        QTest::newRow("185x117 first week, middle")
            << QSize(185, 117) << 3 << 1 << QRect(80, 18, 25, 15);
        // The rows share the 107 pixels: two are 16 high, the last one of
        // them, so that it ends at the edge (113 + 2 - 1 = 114).
        QTest::newRow("185x117 fourth week, left")
            << QSize(185, 117) << 0 << 4 << QRect(2, 67, 25, 15);
        QTest::newRow("185x117 last week, right")
            << QSize(185, 117) << 6 << 6 << QRect(158, 99, 25, 16);
        // 200 x 150: inside 196 x 146; the columns share 190 pixels, 27 wide
        // but the last, 28 (to the edge, 196 + 2 - 1 = 197); 140 / 7 = 20 high.
        QTest::newRow("200x150 last week, right")
            << QSize(200, 150) << 6 << 6 << QRect(170, 128, 28, 20);
    }
    void cellGeometry()
    {
        QFETCH(QSize, size);
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(QRect, cell);

        TCalendar calendar;
        calendar.resize(size);
        // The calendar is never shown here, and Qt holds back the resize event of a hidden widget,
        // so CellRect has to be right from the current size alone.
        QCOMPARE(calendar.CellRect(column, row), cell);
    }

    // Whatever the size, the cells share the inside: no two columns or rows
    // differ by more than a pixel, one grid line lies between each two, and
    // the last ends at the edge as the first begins at it.
    void cellsShareTheWholeInside()
    {
        // The sizes leave different remainders to share out: 185 wide leaves 175 pixels for the
        // columns, exactly 7 * 25, while 190 wide leaves 180, which is 5 more than that.
        for (const QSize size : {QSize(185, 117), QSize(185, 118), QSize(186, 120), QSize(190, 123),
                                 QSize(200, 150), QSize(203, 147)}) {
            TCalendar calendar;
            calendar.resize(size);
            // The edge is taken from the widget here, not from the 2 pixels worked out by hand
            // above, so this test follows a change of the frame's width.
            const QRect inside = calendar.contentsRect();
            const QString where = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            QList<int> widths, heights;
            for (int n = 0; n < TCalendar::kColumns; ++n) {
                const QRect cell = calendar.CellRect(n, 0);
                widths << cell.width();
                // QRect::right() is the last pixel inside the cell, so right() + 1 is the grid
                // line and right() + 2 the next cell's first pixel: at 185 wide, column 0 ends at
                // 26 and column 1 starts at 28.
                QCOMPARE(cell.left(),
                         n == 0 ? inside.left() : calendar.CellRect(n - 1, 0).right() + 2);
            }
            for (int n = 0; n < TCalendar::kRows; ++n) {
                const QRect cell = calendar.CellRect(0, n);
                heights << cell.height();
                QCOMPARE(cell.top(),
                         n == 0 ? inside.top() : calendar.CellRect(0, n - 1).bottom() + 2);
            }
            // The loops tie the first cell to the edge and each later one to the cell before it;
            // only this check and the next make the chain end at the opposite edge.
            QVERIFY2(calendar.CellRect(TCalendar::kColumns - 1, 0).right() == inside.right(),
                     qPrintable(where));
            QVERIFY2(calendar.CellRect(0, TCalendar::kRows - 1).bottom() == inside.bottom(),
                     qPrintable(where));
            // Pixels left over must be spread, one to a cell: giving all 5 spare pixels of the
            // 190-pixel calendar to one column would fail here.
            QVERIFY2(*std::max_element(widths.begin(), widths.end()) -
                             *std::min_element(widths.begin(), widths.end()) <=
                         1,
                     qPrintable(where));
            QVERIFY2(*std::max_element(heights.begin(), heights.end()) -
                             *std::min_element(heights.begin(), heights.end()) <=
                         1,
                     qPrintable(where));
        }
    }

    void headerNamesComeFromTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("startOfWeek");
        QTest::addColumn<QStringList>("names");

        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QLocale japanese(QLocale::Japanese, QLocale::Japan);
        QTest::newRow("English") << english << 0
                                 << QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        QTest::newRow("Japanese") << japanese << 0
                                  << QStringList{"日", "月", "火", "水", "木", "金", "土"};
        // The names are the same seven, turned so that the list begins with the chosen weekday.
        QTest::newRow("English, weeks from Monday")
            << english << 1 << QStringList{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
        QTest::newRow("Japanese, weeks from Saturday")
            << japanese << 6 << QStringList{"土", "日", "月", "火", "水", "木", "金"};
    }
    void headerNamesComeFromTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, startOfWeek);
        QFETCH(QStringList, names);

        // The default locale has to be in place before the calendar is made, because a widget
        // without a parent takes its locale when it is constructed.
        QLocale::setDefault(locale);
        TCalendar calendar;
        calendar.SetStartOfWeek(startOfWeek);
        QStringList shown;
        // Row 0 holds the names; they are gathered from left to right, so a wrong order fails as
        // surely as a wrong name.
        for (int column = 0; column < 7; ++column)
            shown << calendar.CellText(column, 0);
        QCOMPARE(shown, names);
    }

    void headerNamesKeepClearOfTheGridLines_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("family");

        // The window's font and its fixed-pitch sibling, at the window's 12
        // pixels; locales whose names are wide (English, French, Chinese),
        // tall (Japanese) or short.
        const struct
        {
            const char* name;
            QLocale locale;
        } locales[] = {
            {"C", QLocale::c()},
            {"en_US", QLocale(QLocale::English, QLocale::UnitedStates)},
            {"ja_JP", QLocale(QLocale::Japanese, QLocale::Japan)},
            {"zh_CN", QLocale(QLocale::Chinese, QLocale::China)},
            {"fr_FR", QLocale(QLocale::French, QLocale::France)},
            {"de_DE", QLocale(QLocale::German, QLocale::Germany)},
            {"ru_RU", QLocale(QLocale::Russian, QLocale::Russia)},
        };
        // Each family is paired with each locale, and the row's label names both, such as "ja_JP,
        // IPAGothic".
        for (const QString& family : {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")})
            for (const auto& entry : locales)
                QTest::newRow(
                    qPrintable(QString::fromLatin1(entry.name) + QStringLiteral(", ") + family))
                    << entry.locale << family;
    }
    void headerNamesKeepClearOfTheGridLines()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, family);

        QLocale::setDefault(locale);
        TCalendar calendar;
        QFont font(family);
        font.setPixelSize(12);
        // This replaces the application font from main, so the names are drawn at 12 pixels
        // whatever that font is.
        calendar.setFont(font);
        calendar.resize(185, 117);
        calendar.SetDate(kWednesday11February2026);
        // grab() paints the widget into a picture without showing it, so no window is needed; its
        // pixels are in the calendar's own coordinates, as Cell185x117 expects.
        const QImage image = calendar.grab().toImage();
        // Any pixel of another colour counts as ink below, so the check relies on header cells
        // having the palette's Base colour as their ground.
        const QRgb background = calendar.palette().color(QPalette::Base).rgb();

        for (int column = 0; column < 7; ++column) {
            const QRect cell = Cell185x117(column, 0);
            // Starts as a null rectangle and grows by each inked pixel, ending as the smallest box
            // around the name.
            QRect ink;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    if (image.pixel(x, y) != background)
                        ink |= QRect(x, y, 1, 1);
            const QString where = QStringLiteral("%1 in column %2: ink %3,%4 %5x%6 in cell %7,%8")
                                      .arg(calendar.CellText(column, 0))
                                      .arg(column)
                                      .arg(ink.x())
                                      .arg(ink.y())
                                      .arg(ink.width())
                                      .arg(ink.height())
                                      .arg(cell.x())
                                      .arg(cell.y());
            // A cell without ink leaves the box null, with height 0, and fails here before its
            // position is looked at.
            QVERIFY2(ink.height() >= 5, qPrintable(where)); // written, and legible
            // A pixel of background between every glyph and each grid line.
            QVERIFY2(cell.adjusted(1, 1, -1, -1).contains(ink), qPrintable(where));
            // An odd number of spare pixels cannot be halved, so a difference of one is allowed:
            // 18 pixels of ink in a 25-pixel cell leave 7, as 3 and 4.
            const int left = ink.left() - cell.left(), right = cell.right() - ink.right();
            QVERIFY2(std::abs(left - right) <= 1, qPrintable(where)); // centred
        }
    }

    // The header is worked out once and kept: a change of what it depends
    // on after a first paint shows as in a calendar made with it.
    void headerFollowsEachChangeAfterAPaint_data()
    {
        QTest::addColumn<QString>("change");
        // The strings are both the rows' labels and the values that the apply step compares with,
        // so a new kind of change needs a branch there as well.
        for (const char* change : {"font", "font size", "locale", "size", "first weekday"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }
    void headerFollowsEachChangeAfterAPaint()
    {
        QFETCH(QString, change);

        // Both calendars go through this same setup, so that they can differ only in whether a
        // paint came before the change.
        const auto setUp = [](TCalendar& calendar) {
            QFont font(QStringLiteral("IPAPGothic"));
            font.setPixelSize(12);
            calendar.setFont(font);
            calendar.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
            calendar.resize(185, 117);
            calendar.SetDate(kWednesday11February2026);
        };
        // Makes exactly one change. The font is read back and set again in each case; when the
        // change is not about the font, it is the same font as before.
        const auto apply = [&change](TCalendar& calendar) {
            QFont font = calendar.font();
            if (change == "font")
                font.setFamilies({QStringLiteral("IPAGothic")});
            else if (change == "font size")
                font.setPixelSize(15);
            calendar.setFont(font);
            if (change == "locale")
                calendar.setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
            else if (change == "size")
                calendar.resize(260, 160);
            else if (change == "first weekday")
                calendar.SetStartOfWeek(3);
        };
        TCalendar changed;
        setUp(changed);
        // This paint makes the calendar work out its header; without it the change would come
        // before anything was kept, and the test could not catch a stale header.
        const QImage before = changed.grab().toImage();
        apply(changed);
        TCalendar fresh;
        setUp(fresh);
        apply(fresh);
        const QImage expected = fresh.grab().toImage();
        // Were the change invisible, a calendar that kept its old header would pass the comparison
        // below, so the change must first be seen to alter the picture.
        QVERIFY(expected != before);
        QCOMPARE(changed.grab().toImage(), expected);
    }

    void readOnlyRefusesClicksAndKeys_data()
    {
        QTest::addColumn<int>("key"); // 0: a click on day 20 (column 5, row 3)
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QDate>("expected");

        const struct
        {
            const char* name;
            int key;
            // The date an editable calendar moves to from 11 February: a day, a week or a month
            // away, or the month's first or last day.
            QDate moved;
        } inputs[] = {
            {"click", 0, QDate(2026, 2, 20)},
            {"Left", Qt::Key_Left, QDate(2026, 2, 10)},
            {"Right", Qt::Key_Right, QDate(2026, 2, 12)},
            {"Up", Qt::Key_Up, QDate(2026, 2, 4)},
            {"Down", Qt::Key_Down, QDate(2026, 2, 18)},
            {"PageUp", Qt::Key_PageUp, QDate(2026, 1, 11)},
            {"PageDown", Qt::Key_PageDown, QDate(2026, 3, 11)},
            {"Home", Qt::Key_Home, QDate(2026, 2, 1)},
            {"End", Qt::Key_End, QDate(2026, 2, 28)},
        };
        for (const auto& input : inputs) {
            // Each input gives two rows; the read-only one expects the starting date to stay.
            QTest::addRow("read-only, %s", input.name)
                << input.key << true << kWednesday11February2026;
            QTest::addRow("editable, %s", input.name) << input.key << false << input.moved;
        }
    }
    void readOnlyRefusesClicksAndKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, readOnly);
        QFETCH(QDate, expected);

        TCalendar calendar;
        calendar.resize(185, 117);
        calendar.SetDate(kWednesday11February2026);
        calendar.SetReadOnly(readOnly);
        // The spy is made after SetDate, so a signal from the setup is not counted.
        QSignalSpy changes(&calendar, &TCalendar::DateChanged);

        // No input has the key value 0, which leaves it free to mean the click. The 20th is cell
        // 19 of February 2026, and 19 = 2 * 7 + 5 puts it in column 5 of the third week.
        if (key == 0)
            QTest::mouseClick(&calendar, Qt::LeftButton, {}, Cell185x117(5, 3).center());
        else
            QTest::keyClick(&calendar, Qt::Key(key));

        QCOMPARE(calendar.Date(), expected);
        // Every input in the table leads away from the 11th, so an editable calendar must report
        // just one change, and a read-only one none.
        QCOMPARE(changes.size(), readOnly ? 0 : 1);
    }

    void passesEnterOnToTheWindow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("passedOn");

        QTest::newRow("Return") << int(Qt::Key_Return) << true << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << true << true;
        QTest::newRow("Return, editable") << int(Qt::Key_Return) << false << true;
        // The opposite case: a key the calendar acts on must not reach the window as well.
        QTest::newRow("Left stays with the calendar") << int(Qt::Key_Left) << false << false;
    }
    void passesEnterOnToTheWindow()
    {
        QFETCH(int, key);
        QFETCH(bool, readOnly);
        QFETCH(bool, passedOn);

        KeyRecordingWindow window;
        // The window is the calendar's parent, which gives the ignored keys somewhere to go and
        // also deletes the calendar at the end of the test.
        auto* calendar = new TCalendar(&window);
        calendar->SetDate(kWednesday11February2026);
        calendar->SetReadOnly(readOnly);
        QTest::keyClick(calendar, Qt::Key(key));
        QCOMPARE(window.Keys.contains(key), passedOn);
    }

    // Taken, the focus shows on the shown day's cell, and only there.
    void takesFocusByTabAndShowsIt()
    {
        QWidget window;
        // Qt's tab order follows the order of creation, so the edit field has to be made before
        // the calendar for Tab to lead from one to the other.
        auto* edit = new QLineEdit(&window);
        auto* calendar = new TCalendar(&window);
        calendar->SetReadOnly(true);
        // The date is set after ReadOnly: that setting stops the user's input, and the date set by
        // code must still be shown for the 11th's cell to be the right one below.
        calendar->SetDate(kWednesday11February2026);
        edit->setGeometry(0, 0, 185, 24);
        calendar->setGeometry(0, 30, 185, 117);
        window.show();
        window.activateWindow();
        // A widget has the keyboard focus only in an active window, so the focus checks below
        // depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QVERIFY(edit->hasFocus());
        // Taken while the edit field has the focus, so the window is active in both pictures and
        // only the calendar's focus differs.
        const QImage unfocused = calendar->grab().toImage();

        // Sent to the edit field, so the calendar gets the focus only if it accepts it by Tab,
        // although it is read-only.
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(calendar->hasFocus());
        const QImage focused = calendar->grab().toImage();
        // The loops read both pictures within the bounds of the focused one, so the sizes must
        // agree first.
        QCOMPARE(focused.size(), unfocused.size());
        QRect changed;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                if (focused.pixel(x, y) != unfocused.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        QVERIFY2(!changed.isEmpty(), "the focused calendar looks like the unfocused one");
        // The 11th is cell 10 counted from 0, and 10 = 7 + 3 puts it in column 3 of the second
        // week, row 2. The picture is of the calendar alone, so its place in the window does not
        // matter.
        const QRect eleventh = Cell185x117(3, 2);
        QVERIFY2(eleventh.contains(changed),
                 qPrintable(QStringLiteral("the focus changed pixels outside the 11th's cell, in "
                                           "(%1,%2 %3x%4)")
                                .arg(changed.x())
                                .arg(changed.y())
                                .arg(changed.width())
                                .arg(changed.height())));
    }

    void describesTheShownDate_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("description");

        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                                 << QStringLiteral("Wednesday, February 11, 2026");
        QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan)
                                  << QStringLiteral("2026年2月11日水曜日");
    }
    void describesTheShownDate()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, description);

        QLocale::setDefault(locale);
        TCalendar calendar;
        calendar.SetDate(kWednesday11February2026);
        // The name need only exist, as its wording is not fixed here; the description must be the
        // full date in the locale's long form.
        QVERIFY(!calendar.accessibleName().isEmpty());
        QCOMPARE(calendar.accessibleDescription(), description);
    }

    void paintsTheShownDayHighlighted_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QPoint>("selected"); // column, row
        QTest::addColumn<QPoint>("other");

        QTest::newRow("1 February 2026") << QDate(2026, 2, 1) << QPoint(0, 1) << QPoint(1, 1);
        QTest::newRow("28 February 2026") << QDate(2026, 2, 28) << QPoint(6, 4) << QPoint(0, 1);
        // A month that reaches row 6: the 31st is in column 1, and the other cell, column 0, holds
        // the 30th, so both are days of the month.
        QTest::newRow("31 August 2026") << QDate(2026, 8, 31) << QPoint(1, 6) << QPoint(0, 6);
    }
    void paintsTheShownDayHighlighted()
    {
        QFETCH(QDate, date);
        QFETCH(QPoint, selected);
        QFETCH(QPoint, other);

        // Fixed colours far apart, instead of the platform's: the highlight and its text differ by
        // 55 + 225 + 40 = 320 in Distance, so a blended glyph pixel can be told from the ground.
        const QColor base(Qt::white), highlight(200, 30, 40), highlightedText(255, 255, 0);
        TCalendar calendar;
        QPalette palette = calendar.palette();
        // Set without a colour group, a colour applies to the active, inactive and disabled states
        // alike, so it does not matter that the calendar is in no active window.
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Highlight, highlight);
        palette.setColor(QPalette::HighlightedText, highlightedText);
        calendar.setPalette(palette);
        calendar.resize(185, 117);
        calendar.SetDate(date);

        const QImage image = calendar.grab().toImage();
        const QRect today = Cell185x117(selected.x(), selected.y());
        const QRect another = Cell185x117(other.x(), other.y());
        // One pixel in from the corner shows the cell's fill, as long as the day number leaves
        // that corner free.
        QCOMPARE(image.pixelColor(today.topLeft() + QPoint(1, 1)), highlight);
        QCOMPARE(image.pixelColor(another.topLeft() + QPoint(1, 1)), base);

        // The day number in the selected cell is written in HighlightedText.
        bool inked = false;
        for (int y = today.top(); y <= today.bottom() && !inked; ++y)
            for (int x = today.left(); x <= today.right() && !inked; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Smoothed glyphs may hold no pixel of the pure text colour, so one that is nearer
                // to it than to the highlight is enough. A pixel of plain highlight is 320 away
                // from the text colour and 0 from its own, and does not count.
                inked = Distance(pixel, highlightedText) < Distance(pixel, highlight);
            }
        QVERIFY(inked);
    }

    void paintsOnlyThisMonthsDays_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("firstIndex"); // of day 1 and of the last day,
        QTest::addColumn<int>("lastIndex");  // counted row by row from 0

        QTest::newRow("February 2026") << QDate(2026, 2, 11) << 0 << 27;
        // Day 1 is in column 6 of the first week, index 6, and the 31st is 30 cells on, at index
        // 36.
        QTest::newRow("August 2026") << QDate(2026, 8, 11) << 6 << 36;
    }
    void paintsOnlyThisMonthsDays()
    {
        QFETCH(QDate, date);
        QFETCH(int, firstIndex);
        QFETCH(int, lastIndex);

        TCalendar calendar;
        calendar.resize(185, 117);
        calendar.SetDate(date);
        const QImage image = calendar.grab().toImage();
        // Starts at row 1 because the header row has names in it whatever the month.
        for (int row = 1; row <= 6; ++row)
            for (int column = 0; column < 7; ++column) {
                // The reverse of the column and row sums above: column 1 of row 6 is 5 * 7 + 1 =
                // 36, the last day of August 2026.
                const int index = (row - 1) * 7 + column;
                const bool inMonth = index >= firstIndex && index <= lastIndex;
                // Blank and in the month must be opposites, so this catches a missing day as well
                // as a day of a neighbouring month. The selected 11th passes through its number,
                // since its fill alone would count as blank.
                QVERIFY2(IsBlank(image, Cell185x117(column, row)) != inMonth,
                         qPrintable(QStringLiteral("column %1, row %2").arg(column).arg(row)));
            }
    }
};

int main(int argc, char** argv)
{
    // Qt needs the application object before any widget is made, so it comes ahead of the tests.
    QApplication app(argc, argv);
    // A font that fits the 15-pixel rows, as the window gives it.
    QApplication::setFont(QFont(QStringLiteral("IPAGothic"), 8));
    TCalendarTest test;
    // The result is 0 only when no test failed, and becomes the program's exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "TCalendarTest.moc"
