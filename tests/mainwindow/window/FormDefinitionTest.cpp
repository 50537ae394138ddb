// The window as its definition builds it: controls, fonts, focus, keys,
// pictures, title.

#include "ApplicationTitle.h"
#include "JapaneseFonts.h"
#include "TApplication.h"
#include "TBitBtn.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Gives each test a new, active window without pauses between steps. The window has to be active
// because the tests read the focus widget and send it keys. As form is declared after sprites, the
// window is destroyed first.
class FormDefinition : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm1>(PauseCounts{0, 0});
        form->show();
        form->activateWindow();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a window
        // that never became active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    QWidget* Control(const char* name) const
    {
        // Looks among the window's own children only, so a control that was moved into another one
        // is not found and the result is null.
        return form->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    }

    SpriteFolder sprites;
    std::unique_ptr<TForm1> form;
};

TEST_F(FormDefinition, WindowHasItsCaptionPlaceSizeAndColour)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(form->frameGeometry(), QRect(72, 108, 859, 594)) << "outer frame as stored";
    const QMargins frame = form->windowHandle()->frameMargins();
    // The stored 859 by 594 includes the frame, so the usable area depends on the margins that the
    // platform gives the window.
    EXPECT_EQ(form->size(), QSize(859, 594).shrunkBy(frame));
    EXPECT_EQ(form->palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(form->windowIconText(), TApplication::Title());
}

// What the definition stores for one control. A null geometry means that position and size are not
// compared here.
struct ControlRow
{
    const char* name;
    const char* className;
    QRect geometry;
    int pixelSize;
    bool bold;
    const char* storedFamily;
};

TEST_F(FormDefinition, ControlsInCreationOrderWithGeometryAndFonts)
{
    const char* P = "ＭＳ Ｐゴシック";
    const char* G = "ＭＳ ゴシック";
    const ControlRow rows[] = {
        {"PaintBox1", "TPaintBox", {24, 149, 600, 400}, 12, false, P},
        {"Image1", "TImage", {24, 8, 185, 137}, 12, false, P},
        {"Panel1", "QFrame", {621, 59, 129, 78}, 12, false, P},
        {"StartBtn", "TBitBtn", {646, 70, 76, 25}, 13, true, G},
        {"EndBtn", "TBitBtn", {646, 102, 76, 25}, 13, true, G},
        {"Memo1", "QPlainTextEdit", {640, 149, 185, 400}, 16, false, G},
        {"Calendar1", "TCalendar", {232, 12, 185, 117}, 12, false, P},
        {"StaticText1", "TStaticText", {}, 24, false, P},
        {"Edit1", "TEdit", {544, 64, 57, 20}, 12, false, P},
        {"Edit2", "TEdit", {544, 88, 57, 20}, 12, false, P},
    };
    // Qt lists children in the order they were made unless one is raised or lowered, and paints
    // them in that order. The list therefore checks the stacking as well: Panel1 has to come
    // before the buttons that lie on it.
    QStringList order;
    for (QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->objectName().isEmpty()) // not the scroll bars and their corner
            order << child->objectName();
    QStringList expectedOrder;
    for (const ControlRow& row : rows)
        expectedOrder << QString::fromLatin1(row.name);
    EXPECT_EQ(order, expectedOrder) << "creation order, later above earlier";

    for (const ControlRow& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget* control = Control(row.name);
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->metaObject()->className(), row.className);
        // Skips StaticText1, whose size follows from the font in use; TitleSizesItselfToItsText
        // checks its place and size.
        if (!row.geometry.isNull()) {
            EXPECT_EQ(control->geometry(), row.geometry);
        }
        // The stored family where it is installed, else an installed stand-in
        // of the same pitch.
        const QFont font = control->font();
        const QString stored = QString::fromUtf8(row.storedFamily);
        if (QFontDatabase::hasFamily(stored)) {
            EXPECT_EQ(font.families().value(0), stored);
        } else {
            // The stored name itself tells which pitch is wanted, and so which list the family
            // must come from.
            const QStringList& standIns = stored == JapaneseFonts::FixedPitchName()
                                              ? JapaneseFonts::FixedPitchStandIns()
                                              : JapaneseFonts::ProportionalStandIns();
            EXPECT_TRUE(standIns.contains(font.families().value(0)))
                << font.families().value(0).toStdString();
        }
        // Exactly one family, with no second name behind it for Qt to fall back on.
        EXPECT_EQ(font.families().size(), 1);
        EXPECT_EQ(font.pixelSize(), row.pixelSize);
        EXPECT_EQ(font.bold(), row.bold);
        // The stand-in really shows Japanese.
        EXPECT_TRUE(QFontMetrics(font).inFontUcs4(U'魚')) << QFontInfo(font).family().toStdString();
        // QFontInfo reports the face that Qt really chose, whereas the font above only tells what
        // was asked for. The check fails if the requested name led to some unrelated face.
        EXPECT_TRUE(
            QFontInfo(font).family().contains(QStringLiteral("Gothic"), Qt::CaseInsensitive) ||
            QFontInfo(font).family().contains(QStringLiteral("CJK")))
            << QFontInfo(font).family().toStdString();
    }
}

// The application's font, in which the error box and the memo's first
// document are written, is the family the window's definition gives the
// window, in the same installed face.
TEST_F(FormDefinition, ApplicationFontIsTheWindowsFamily)
{
    // The families are joined into a plain string so that a failure prints readable names.
    EXPECT_EQ(QApplication::font().families().join(u',').toStdString(),
              form->font().families().join(u',').toStdString());
}

TEST_F(FormDefinition, TitleSizesItselfToItsText)
{
    auto* title = qobject_cast<QLabel*>(Control("StaticText1"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Tovrin Exercise Program"));
    const QFontMetrics metrics(title->font());
    EXPECT_EQ(title->pos(), QPoint(510, 15));
    EXPECT_EQ(title->size(),
              QSize(metrics.horizontalAdvance(title->text()) + 4, metrics.height() + 4));
    EXPECT_EQ(title->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(title->frameShadow(), QFrame::Sunken);
}

TEST_F(FormDefinition, PanelIsARaisedBackdropBehindTheButtons)
{
    auto* panel = qobject_cast<QFrame*>(Control("Panel1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->frameShape(), QFrame::Panel);
    EXPECT_EQ(panel->frameShadow(), QFrame::Raised);
    EXPECT_EQ(panel->lineWidth(), 1);
    EXPECT_EQ(panel->focusPolicy(), Qt::NoFocus);
    // The buttons are children of the window, not of the panel, although they lie within it: the
    // panel covers x 621 to 749 and y 59 to 136, and End, the lower button, reaches only to 721
    // and 126.
    EXPECT_EQ(form->StartBtn->parentWidget(), form.get());
    EXPECT_EQ(form->EndBtn->parentWidget(), form.get());
    EXPECT_NE(panel->palette().color(QPalette::Window), form->palette().color(QPalette::Window))
        << "the scroll-bar colour differs from the button face";
}

TEST_F(FormDefinition, TabVisitsTheSixControlsInOrderAndStartsOnStart)
{
    EXPECT_EQ(QApplication::focusWidget(), form->StartBtn);
    // Starts with the control after StartBtn, since the focus is already there; the sixth Tab must
    // wrap round to StartBtn again.
    const QStringList expected{"EndBtn", "Memo1", "Calendar1", "Edit1", "Edit2", "StartBtn"};
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        // The key goes to whichever control has the focus at that moment, so each press depends on
        // where the one before it led.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, expected);
}

// One key press with its expected outcome: how often each button is clicked and how many lines the
// memo then has. The memo starts with two lines, so 3 means that Enter was typed into it.
struct EnterRow
{
    const char* focused;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int startClicks;
    int endClicks;
    int memoLines;
};

TEST_F(FormDefinition, EnterPressesTheFocusedButtonOrElseEnd)
{
    const EnterRow rows[] = {
        {"StartBtn", Qt::Key_Return, Qt::NoModifier, 1, 0, 2},
        {"EndBtn", Qt::Key_Return, Qt::NoModifier, 0, 1, 2},
        {"Edit1", Qt::Key_Return, Qt::NoModifier, 0, 1, 2},
        {"Edit2", Qt::Key_Enter, Qt::KeypadModifier, 0, 1, 2},
        {"Calendar1", Qt::Key_Return, Qt::NoModifier, 0, 1, 2},
        {"Memo1", Qt::Key_Return, Qt::NoModifier, 0, 0, 3},
        {"Edit1", Qt::Key_Return, Qt::ShiftModifier, 0, 0, 2},
        {"Edit1", Qt::Key_Return, Qt::ControlModifier, 0, 0, 2},
        {"Edit1", Qt::Key_Escape, Qt::NoModifier, 0, 0, 2},
        // Shift, Ctrl or Alt held: no button, whichever has the focus.
        {"StartBtn", Qt::Key_Return, Qt::ShiftModifier, 0, 0, 2},
        {"StartBtn", Qt::Key_Return, Qt::ControlModifier, 0, 0, 2},
        {"StartBtn", Qt::Key_Return, Qt::AltModifier, 0, 0, 2},
        {"StartBtn", Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier, 0, 0, 2},
        {"EndBtn", Qt::Key_Return, Qt::ShiftModifier, 0, 0, 2},
        {"EndBtn", Qt::Key_Return, Qt::ControlModifier, 0, 0, 2},
        {"EndBtn", Qt::Key_Return, Qt::AltModifier, 0, 0, 2},
        {"EndBtn", Qt::Key_Enter, Qt::KeypadModifier | Qt::AltModifier, 0, 0, 2},
        {"Edit1", Qt::Key_Return, Qt::AltModifier, 0, 0, 2},
        {"Calendar1", Qt::Key_Return, Qt::ShiftModifier, 0, 0, 2},
    };
    for (const EnterRow& row : rows) {
        SCOPED_TRACE(std::string(row.focused) + " key " + std::to_string(row.key) + " mod " +
                     std::to_string(row.modifiers.toInt()));
        // Each row needs a new window, since a press may close it, add a line to the memo or run
        // the steps. The new one is made before the old one is destroyed, so pointers into the old
        // window must not be kept across rows.
        form = std::make_unique<TForm1>(PauseCounts{0, 0});
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The spies are attached before the focus moves, so a click set off by the focus change
        // alone would be counted too.
        QSignalSpy start(form->StartBtn, &QPushButton::clicked);
        QSignalSpy end(form->EndBtn, &QPushButton::clicked);
        QWidget* focused = Control(row.focused);
        focused->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), focused);

        // The button that Enter would press wears the default frame; End
        // stays the stored default button throughout.
        auto* button = qobject_cast<QPushButton*>(focused);
        // The cast gives null for a control that is not a push button. Null differs from StartBtn,
        // so End is expected to be framed for the edit boxes, the calendar and the memo as well as
        // for itself.
        EXPECT_EQ(form->StartBtn->Framed(), button == form->StartBtn);
        EXPECT_EQ(form->EndBtn->Framed(), button != form->StartBtn);
        EXPECT_EQ(form->ActiveButton(), button == form->StartBtn ? form->StartBtn : form->EndBtn);
        EXPECT_TRUE(form->EndBtn->isDefault());
        EXPECT_FALSE(form->StartBtn->isDefault());

        QTest::keyClick(focused, row.key, row.modifiers);
        EXPECT_EQ(start.count(), row.startClicks);
        EXPECT_EQ(end.count(), row.endClicks);
        // Hidden exactly when End was clicked; in the other rows the window has to stay open.
        EXPECT_EQ(form->isVisible(), row.endClicks == 0) << "End closes the window";
        EXPECT_EQ(form->Memo1->blockCount(), row.memoLines);
        if (row.startClicks > 0) {
            // Nothing waits between the key press and this check, so the whole run must have ended
            // before keyClick returned.
            EXPECT_EQ(form->Edit1->text(), QStringLiteral("1000"));
        }
    }
}

TEST_F(FormDefinition, TheActiveButtonWearsTheDefaultFrame)
{
    // End without the focus either way: only its frame tells the two apart.
    auto looks = [this](QWidget* focused) {
        // The focus moves first and End is drawn afterwards, so each picture shows End as it looks
        // while the given control has the focus.
        focused->setFocus(Qt::TabFocusReason);
        return form->EndBtn->grab().toImage();
    };
    const QImage framed = looks(form->Edit1);
    ASSERT_TRUE(form->EndBtn->Framed());
    const QImage plain = looks(form->StartBtn);
    ASSERT_FALSE(form->EndBtn->Framed());
    EXPECT_NE(framed, plain);
    // The same picture for another control without a button's role: End's look depends on whether
    // it is framed, not on which control has the focus.
    EXPECT_EQ(looks(form->Calendar1), framed);
    // Framed either way, End with the focus shows it besides, once the user
    // has moved the focus with Tab.
    form->StartBtn->setFocus();
    QTest::keyClick(form->StartBtn, Qt::Key_Tab);
    ASSERT_TRUE(form->EndBtn->hasFocus());
    const QImage focused = form->EndBtn->grab().toImage();
    // The focused picture was taken before this call, which moves the focus away from End again.
    EXPECT_NE(focused, looks(form->Edit1))
        << "the focused End looks like End framed for an edit box";
}

TEST_F(FormDefinition, MemoWrapsShowsBothBarsAndPassesTabOn)
{
    auto* memo = form->Memo1;
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(memo->isReadOnly());
    memo->setFocus();
    // The text is kept for comparison because Tab in an editor could also insert a character; here
    // it must only move the focus to the next control in the tab order.
    const QString before = memo->toPlainText();
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_EQ(memo->toPlainText(), before) << "no tab typed";
    EXPECT_EQ(QApplication::focusWidget(), Control("Calendar1"));
    EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(0, 0, 128));
}

TEST_F(FormDefinition, PictureShowsItsCentreUnscaledAndOpaque)
{
    const QImage stored(QStringLiteral(AQUARIUM_ASSETS_DIR "/Image1.bmp"));
    ASSERT_EQ(stored.size(), QSize(240, 180));
    // Both pictures are brought to the same pixel format, so that only their colours are compared.
    const QImage shown = form->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The picture is larger than the control, so the margins are cut off evenly and rounded down:
    // (240 - 185) / 2 gives 27 and (180 - 137) / 2 gives 21.
    const QImage expected = stored.copy(27, 21, 185, 137).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, expected) << "columns 27-211 and rows 21-157";
    EXPECT_TRUE(form->Image1->testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST_F(FormDefinition, GlyphsDrawTheirBackgroundTransparentAndGreyWhenDisabled)
{
    constexpr QRgb kGlyphBackground = qRgb(127, 127, 0);
    auto greenPixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Counts a pixel only if green leads both other colours by more than 40. Greys do
                // not count, nor does the glyph background, whose red equals its green.
                if (c.green() > c.red() + 40 && c.green() > c.blue() + 40)
                    ++count;
            }
        return count;
    };
    for (TBitBtn* button : {form->StartBtn, form->EndBtn}) {
        SCOPED_TRACE(button->objectName().toStdString());
        const QImage enabled = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect glyph = button->GlyphRect();
        EXPECT_EQ(glyph.size(), QSize(18, 18));
        // Every pixel of the button has to differ from the background colour, so the count must
        // equal the button's whole area.
        EXPECT_EQ(PixelsOtherThan(enabled, enabled.rect(), kGlyphBackground),
                  enabled.width() * enabled.height())
            << "no pixel of the glyph background shows";
        EXPECT_GT(greenPixels(enabled.copy(glyph)), 5);
        // Glyph and caption are centred together, 4 pixels apart.
        const QRect caption = button->CaptionRect();
        // QRect::right() is the last column inside, hence the extra 1: a glyph in columns 10 to 27
        // and a caption from column 32 leave 32 - 27 - 1 = 4 free.
        EXPECT_EQ(caption.left() - glyph.right() - 1, 4);
        // Compares the space left of the glyph with the space right of the caption. One pixel of
        // difference is allowed, because an odd remainder cannot be halved.
        EXPECT_LE(std::abs(glyph.left() - (button->width() - caption.right() - 1)), 1);

        button->setEnabled(false);
        const QImage disabled = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Uses the rectangle measured while the button was enabled, so the glyph is expected in
        // the same place when it is disabled.
        EXPECT_EQ(greenPixels(disabled.copy(glyph)), 0) << "the greyed half is shown";
        EXPECT_EQ(PixelsOtherThan(disabled, disabled.rect(), kGlyphBackground),
                  disabled.width() * disabled.height());
        button->setEnabled(true);
    }
    EXPECT_EQ(form->StartBtn->ModalResult(), 1);
    EXPECT_EQ(form->EndBtn->ModalResult(), 0);
}

TEST_F(FormDefinition, SmallerWindowScrollsItsControls)
{
    auto bars = form->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(bars.size(), 2);
    for (QScrollBar* bar : bars)
        EXPECT_FALSE(bar->isVisible()) << "all controls fit";

    form->resize(500, 300);
    // Lets the pending resize be handled before sizes, bars and positions are read.
    QCoreApplication::processEvents();
    ASSERT_EQ(form->size(), QSize(500, 300));
    // The two bars may be found in either order, so they are told apart by orientation.
    QScrollBar* horizontal = bars[0]->orientation() == Qt::Horizontal ? bars[0] : bars[1];
    QScrollBar* vertical = horizontal == bars[0] ? bars[1] : bars[0];
    EXPECT_TRUE(horizontal->isVisible());
    EXPECT_TRUE(vertical->isVisible());
    // The square between the bars shows the window's colour, not the
    // aquarium beneath.
    const QRect corner(vertical->x(), horizontal->y(), vertical->width(), horizontal->height());
    // The corner is worked out from the places of the two bars; ending at 499, 299 shows that they
    // lie along the edges of the 500 by 300 window.
    ASSERT_EQ(corner.bottomRight(), QPoint(499, 299));
    const QImage shown = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(PixelsOtherThan(shown, corner, form->palette().color(QPalette::Window).rgb()), 0);
    horizontal->setValue(100);
    vertical->setValue(40);
    // Scrolling moves the controls against the bar's value: the aquarium goes from 24, 149 to -76,
    // 109, and the memo must move by the same amount.
    EXPECT_EQ(form->PaintBox1->pos(), QPoint(24 - 100, 149 - 40));
    EXPECT_EQ(form->Memo1->pos(), QPoint(640 - 100, 149 - 40));
    horizontal->setValue(horizontal->maximum());
    // At the end of its range, the memo's last column must meet the last column above the
    // horizontal bar, so the vertical bar does not cover it.
    EXPECT_EQ(form->Memo1->geometry().right(), horizontal->geometry().width() - 1)
        << "the far edge of the controls can be reached";

    // Large enough again for the memo, which ends at 825 by 549. The controls must return to their
    // stored places although the window was scrolled when it grew.
    form->resize(855, 590);
    QCoreApplication::processEvents();
    EXPECT_FALSE(horizontal->isVisible());
    EXPECT_EQ(form->PaintBox1->pos(), QPoint(24, 149));
}

TEST(Application, LaysTheWindowsOutInFusionUnlessTheUserAsksForAStyle)
{
    if (qEnvironmentVariableIsSet("QT_STYLE_OVERRIDE"))
        GTEST_SKIP() << "the user asked for a style";
    EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
}

// An input and the text expected from it. The error text test uses the same type, with the message
// in path and the finished message in title.
struct TitleRow
{
    const char* path;
    const char* title;
};

TEST(ApplicationTitle, FileNameCutAtFirstFullStopAndLowerCasedAfterTheFirst)
{
    // The folder is dropped before the cut, so the full stop in My.App does no harm and FISH.bin
    // gives Fish. The first character keeps its case: aquarium stays as it is, while AQUARIUM
    // becomes Aquarium. A name that begins with a full stop leaves nothing.
    const TitleRow rows[] = {
        {"aquarium", "aquarium"},
        {"/usr/bin/aquarium", "aquarium"},
        {"C/AQUARIUM.EXE", "Aquarium"},
        {"x.y.z", "x"},
        {"3DFISH", "3dfish"},
        {"/opt/My.App/FISH.bin", "Fish"},
        {".hidden", ""},
        {"ÄQUA", "Äqua"},
    };
    for (const TitleRow& row : rows)
        EXPECT_EQ(ApplicationTitleFromPath(QString::fromUtf8(row.path)),
                  QString::fromUtf8(row.title))
            << row.path;
}

TEST(ApplicationTitle, ErrorTextGetsAFullStopUnlessItEndsAtOrBelowOne)
{
    // The last character's code decides. Space, line feed, '!' and '-' lie below the full stop and
    // '.' equals it, so those texts stay unchanged; '/' is the very next code and already gets
    // one, as do digits, letters and Japanese text. An empty text stays empty.
    const TitleRow rows[] = {
        {"", ""},
        {"abc", "abc."},
        {"ビットマップイメージが不正です", "ビットマップイメージが不正です."},
        {"abc.", "abc."},
        {"abc!", "abc!"},
        {"abc-", "abc-"},
        {"abc ", "abc "},
        {"abc\n", "abc\n"},
        {"abc/", "abc/."},
        {"abc0", "abc0."},
    };
    for (const TitleRow& row : rows)
        EXPECT_EQ(MessageWithFullStop(QString::fromUtf8(row.path)), QString::fromUtf8(row.title))
            << row.path;
}

} // namespace
