// The error box with the loader's own messages, in C (English system texts)
// and in ja_JP (Japanese ones): from the shortest message to a long path,
// every line the box shows fits it and the last one never holds a word's
// last character or two alone (Qt's own wrapping left "…は開けませ" / "ん.");
// a path is broken after its '/' where one lies near, in lines of even
// length; and the box of a folder thousands of bytes deep fits the screen,
// its OK button on it. The screen is the one the test runs on: the build
// runs the tests on Qt's offscreen platform at 800 x 800, and again on
// screens of 1024 x 768, 1280 x 1024 and 1920 x 1080.

#include "ErrorBox.h"

#include "BitmapErrors.h"
#include "BmpFileLoader.h"
#include "EvenLines.h"
#include "GeneratedLocale.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextLayout>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// What the loader says about `file`.
QString LoaderMessage(const QString& file)
{
    try {
        ReadBmpFile(file);
    } catch (const EBitmapError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// The lines the label shows, as Qt lays them out in it.
QStringList ShownLines(const QLabel& label)
{
    QStringList lines;
    const int width = label.contentsRect().width();
    for (const QString& paragraph : label.text().split(u'\n')) {
        QTextLayout layout(paragraph, label.font());
        QTextOption option;
        option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    return lines;
}

// The widths of `lines` in `font`, their trailing spaces left out.
std::vector<int> Widths(const QStringList& lines, const QFont& font)
{
    std::vector<int> widths;
    const QFontMetrics metrics(font);
    for (const QString& line : lines)
        widths.push_back(metrics.horizontalAdvance(line));
    return widths;
}

// The folder `depth` names of `letters` letters each deep, under /tmp.
QString DeepFolder(int depth, int letters)
{
    QString path = QStringLiteral("/tmp");
    for (int i = 0; i < depth; ++i)
        path += u'/' + QString(letters, QChar(u'a' + i % 26));
    return path;
}

class ErrorBoxInLocale : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        if (!generated_locale::Use(GetParam())) {
            if (AQUARIUM_REQUIRE_ALL)
                FAIL() << "the locale " << GetParam() << " cannot be made (Debian: locales)";
            GTEST_SKIP() << "the locale " << GetParam() << " cannot be made";
        }
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }

    // The box's lines for `message`, checked against the label's width.
    void ExpectWellBroken(const QString& message)
    {
        const auto box = MakeErrorBox(QStringLiteral("Aquarium"), message, QString());
        box->show();
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        const QStringList lines = ShownLines(*label);
        ASSERT_FALSE(lines.isEmpty());
        const QFontMetrics metrics(label->font());
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width())
                << "cut off: " << line.toStdString();
        EXPECT_GT(lines.back().size(), 2)
            << "alone on the last line: \"" << lines.back().toStdString() << "\" of \""
            << label->text().toStdString() << "\"";
        box->hide();
    }
};

TEST_P(ErrorBoxInLocale, EveryMessageFromShortestToALongPathBreaksWell)
{
    const QTemporaryDir folder;
    // The shortest: a file too short for a bitmap's header.
    const QString shortFile = folder.filePath(QStringLiteral("red1.bmp"));
    QFile file(shortFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM");
    file.close();
    ASSERT_NO_FATAL_FAILURE(ExpectWellBroken(LoaderMessage(shortFile)));
    // A missing sprite in folders of every length up to a long path.
    QString path = folder.path();
    for (int depth = 0; depth < 40; ++depth) {
        path += QStringLiteral("/d%1").arg(depth);
        const QString message = LoaderMessage(path + QStringLiteral("/red1.bmp"));
        ASSERT_FALSE(message.isEmpty());
        SCOPED_TRACE(message.toStdString());
        ASSERT_NO_FATAL_FAILURE(ExpectWellBroken(message));
    }
}

struct PathRow
{
    const char* what;
    QString folder;
    bool everyBreakAfterASlash; // the path's names are shorter than a line
};

// A path is broken after a '/' where one lies near the even break, inside a
// name only where none does; either way every line is about as long as the
// others (Qt's wrapping ended the first line after "/home/user/", before a
// name longer than a line, and cut that name wherever the line was full).
TEST_P(ErrorBoxInLocale, APathIsBrokenAfterItsSlashesInLinesOfEvenLength)
{
    const PathRow rows[] = {
        {"a name longer than a line",
         QStringLiteral("/home/user/") + QString(120, u'x') + QStringLiteral("/sprites"), false},
        {"a name longer than a line, deeper",
         QStringLiteral("/home/user/projects/") + QString(150, u'x') +
             QStringLiteral("/build/release/bin"),
         false},
        {"names of one to twelve letters",
         QStringLiteral("/home/user/Documents/projects/aquarium/build/release/bin/a/bc/def/"
                        "ghij/klmnopqrstuv/w/sprites/old/fish/red"),
         true},
        {"sixty names of eight letters", DeepFolder(60, 8), true},
        // Shown as written, not as markup.
        {"names that look like markup",
         QStringLiteral("/home/user/<b>fish</b>/<i>sprites</i>/old/<br>/new"), true},
    };
    for (const PathRow& row : rows) {
        SCOPED_TRACE(row.what);
        const QString message = LoaderMessage(row.folder + QStringLiteral("/red1.bmp"));
        ASSERT_FALSE(message.isEmpty());
        const auto box = MakeErrorBox(QStringLiteral("Aquarium"), message, QString());
        box->show();
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        const QStringList lines = ShownLines(*label);
        SCOPED_TRACE(label->text().toStdString());
        ASSERT_GE(lines.size(), 2);
        const std::vector<int> widths = Widths(lines, label->font());
        const int widest = *std::max_element(widths.begin(), widths.end());
        EXPECT_LE(widest, label->contentsRect().width()) << "cut off";
        for (std::size_t i = 0; i < widths.size(); ++i)
            EXPECT_GE(widths[i] * 4, widest * 3)
                << "uneven: \"" << lines[qsizetype(i)].toStdString() << "\"";
        // Every line that ends inside the path ends after a '/'.
        const qsizetype pathStart = label->text().indexOf(u'/');
        const qsizetype pathEnd = label->text().indexOf(QStringLiteral("red1.bmp"));
        qsizetype at = 0;
        int cutNames = 0;
        for (const QString& line : label->text().split(u'\n')) {
            at += line.size() + 1;
            if (at - 1 > pathStart && at - 1 < pathEnd && !line.endsWith(u'/'))
                ++cutNames;
        }
        if (row.everyBreakAfterASlash) {
            EXPECT_EQ(cutNames, 0);
        }
        box->hide();
    }
}

struct SlashRow
{
    const char* before; // a name, repeated
    int beforeCount;
    const char* after;
    int afterCount;
};

// Two names, each longer than half a line, that take two lines: the even
// break would cut the second a few letters after the '/' between them, and
// the line ends after the '/' instead, also before digits (where Qt's line
// breaking sees no place to break).
TEST(EvenLines, ALineEndsAfterASlashNearTheEvenBreak)
{
    const SlashRow rows[] = {
        {"x", 40, "x", 48},
        {"1", 40, "2", 48},
        {"x", 48, "x", 40},
    };
    const QFont font = QApplication::font();
    const int width = QFontMetrics(font).horizontalAdvance(QString(60, u'x'));
    for (const SlashRow& row : rows) {
        const QString first = QString(row.beforeCount, QChar::fromLatin1(*row.before)) + u'/';
        const QString second = QString(row.afterCount, QChar::fromLatin1(*row.after));
        EXPECT_EQ(EvenLines(first + second, font, width), QStringList({first, second}));
    }
}

// The box lies on the screen, its OK button too, and shows the whole
// message: on the screen, or where no lines of the screen's width would fit
// it, within reach of a scroll bar.
void ExpectOnTheScreen(QMessageBox& box, const QString& message, bool fitsUnscrolled)
{
    const QRect screen = box.screen()->availableGeometry();
    SCOPED_TRACE(
        QStringLiteral("screen %1 x %2").arg(screen.width()).arg(screen.height()).toStdString());
    EXPECT_TRUE(screen.contains(box.frameGeometry()))
        << box.frameGeometry().width() << " x " << box.frameGeometry().height() << " at "
        << box.frameGeometry().x() << ", " << box.frameGeometry().y();
    const QAbstractButton* ok = box.button(QMessageBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isVisible());
    EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    EXPECT_TRUE(box.rect().contains(QRect(ok->mapTo(&box, QPoint(0, 0)), ok->size())));

    // The whole message, in lines that fit the label.
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(QString(label->text()).remove(u'\n'), message + u'.');
    const QFontMetrics metrics(label->font());
    for (const QString& line : ShownLines(*label))
        ASSERT_LE(metrics.horizontalAdvance(line), label->contentsRect().width())
            << "cut off: " << line.toStdString();
    const auto* scrolled = box.findChild<QScrollArea*>();
    if (fitsUnscrolled && screen.width() >= 1024 && screen.height() >= 768) {
        EXPECT_EQ(scrolled, nullptr) << "scrolled, on a screen wide enough";
    }
    if (scrolled == nullptr) {
        EXPECT_TRUE(box.rect().contains(QRect(label->mapTo(&box, QPoint(0, 0)), label->size())));
    } else {
        EXPECT_EQ(scrolled->widget(), label);
        EXPECT_GT(label->height(), scrolled->viewport()->height()) << "scrolled for nothing";
        EXPECT_GE(box.width() * 10, screen.width() * 9) << "scrolled in narrow lines";
        EXPECT_LE(label->width(), scrolled->viewport()->width());
        QScrollBar* bar = scrolled->verticalScrollBar();
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->maximum(), label->height() - scrolled->viewport()->height());
    }
}

struct DeepFolderRow
{
    const char* what;
    int depth;           // names of 175 letters
    bool fitsUnscrolled; // on a screen of 1024 x 768 or larger
};

// The box for a missing sprite in a folder deeper than the system's path
// limit lies on the screen, its OK button too, and shows the whole message:
// in lines up to the screen's width where they fit its height (Qt's own
// lines, half the screen wide, made the 4 KB folder's box 1,176 pixels high),
// else in a scrolled area as tall as the screen allows.
TEST_P(ErrorBoxInLocale, TheBoxOfADeepFolderFitsTheScreenWithItsOkButton)
{
    const DeepFolderRow rows[] = {
        {"4 KB deep", 25, true},
        {"20 KB deep", 115, false},
    };
    for (const DeepFolderRow& row : rows) {
        SCOPED_TRACE(row.what);
        const QString message = LoaderMessage(DeepFolder(row.depth, 175) + "/red1.bmp");
        ASSERT_FALSE(message.isEmpty());
        const auto box = MakeErrorBox(QStringLiteral("Aquarium"), message, QString());
        box->show();
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(ExpectOnTheScreen(*box, message, row.fitsUnscrolled));
        // Qt lays the box out again (as when a child's size changes): it
        // still fits.
        QCoreApplication::postEvent(box.get(), new QEvent(QEvent::LayoutRequest));
        QCoreApplication::processEvents();
        SCOPED_TRACE("laid out again");
        ASSERT_NO_FATAL_FAILURE(ExpectOnTheScreen(*box, message, row.fitsUnscrolled));
        box->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(, ErrorBoxInLocale, ::testing::Values("C", "ja_JP.UTF-8"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace
