// Each control of the window in the face its stored font resolves to, in the
// locale this process was started in: a font naming an installed family at
// its stored pixel size, the stored pitch (proportional for "ＭＳ Ｐゴシック",
// fixed for "ＭＳ ゴシック") and Japanese glyphs of its own; and Qt never
// looks among every installed font for a face standing in for a stored name.

#include "FallbackSorts.h"
#include "JapaneseFonts.h"
#include "OneWindow.h"
#include "ProgramIdentity.h"
#include "TApplication.h"
#include "TForm1.h"
#include "WindowResources.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <gtest/gtest.h>

namespace {

enum class Pitch { Proportional, Fixed };

struct ControlFont
{
    const char* control; // empty: the window itself
    Pitch pitch;
    int pixelSize; // the stored FontHeight, or the window's
};

std::ostream& operator<<(std::ostream& out, const ControlFont& row)
{
    return out << (*row.control ? row.control : "window");
}

// The window's definition: the buttons and the memo name the fixed-pitch
// Gothic, the title and every control that keeps the window's font the
// proportional one.
const ControlFont kControls[] = {
    {"", Pitch::Proportional, 12},
    {"StaticText1", Pitch::Proportional, 24},
    {"Calendar1", Pitch::Proportional, 12},
    {"Edit1", Pitch::Proportional, 12},
    {"Edit2", Pitch::Proportional, 12},
    {"Panel1", Pitch::Proportional, 12},
    {"StartBtn", Pitch::Fixed, 13},
    {"EndBtn", Pitch::Fixed, 13},
    {"Memo1", Pitch::Fixed, 16},
};

// Latin letters of different widths: equal advances in a fixed-pitch face.
Pitch PitchOf(const QRawFont& face)
{
    const QList<quint32> glyphs = face.glyphIndexesForString(QStringLiteral("iM"));
    const QList<QPointF> advances = face.advancesForGlyphIndexes(glyphs);
    return qFuzzyCompare(advances[0].x(), advances[1].x()) ? Pitch::Fixed : Pitch::Proportional;
}

bool JapaneseGothicInstalled()
{
    // Asked by English name: Qt matches it against every name of a font.
    return QFontInfo(QFont(QStringLiteral("IPAPGothic"))).family().contains(QLatin1String("IPA"));
}

class ControlFonts : public ::testing::TestWithParam<ControlFont>
{
};

TEST_P(ControlFonts, ResolveToAFaceOfTheStoredPitchThatShowsJapanese)
{
    const ControlFont row = GetParam();
    QWidget* control = *row.control ? OneWindow().findChild<QWidget*>(QLatin1String(row.control))
                                    : static_cast<QWidget*>(&OneWindow());
    ASSERT_NE(control, nullptr);
    const QFont font = control->font();
    // The stored name where it is installed, else one of its stand-ins.
    const QString stored = row.pitch == Pitch::Fixed ? JapaneseFonts::FixedPitchName()
                                                     : JapaneseFonts::ProportionalName();
    const QStringList& standIns = row.pitch == Pitch::Fixed ? JapaneseFonts::FixedPitchStandIns()
                                                            : JapaneseFonts::ProportionalStandIns();
    if (QFontDatabase::hasFamily(stored))
        EXPECT_EQ(font.family(), stored);
    else
        EXPECT_TRUE(standIns.contains(font.family())) << font.family().toStdString();
    EXPECT_TRUE(QFontDatabase::hasFamily(font.family())) << font.family().toStdString();
    EXPECT_EQ(font.pixelSize(), row.pixelSize);
    const QRawFont face = QRawFont::fromFont(font);
    ASSERT_TRUE(face.isValid());
    SCOPED_TRACE("resolved to " + face.familyName().toStdString());
    EXPECT_EQ(PitchOf(face), row.pitch);
    for (const char32_t character : {U'ゴ', U'魚', U'ク'})
        EXPECT_TRUE(face.supportsCharacter(character))
            << "no glyph of its own for U+" << std::hex << static_cast<unsigned>(character);
}

INSTANTIATE_TEST_SUITE_P(, ControlFonts, ::testing::ValuesIn(kControls), [](const auto& info) {
    return std::string(*info.param.control ? info.param.control : "Window");
});

// Qt asked for a family it does not have sorts every installed font into a
// list of fallbacks for it, which on a desktop's thousands of fonts costs
// more than the rest of the start: made and painted, the window has Qt sort
// none, neither for the stored names (not even while the controls are being
// made) nor for the application's font, in which Qt lays out the memo's
// first, empty document.
TEST(FontLocale, NoFontOfTheWindowHasQtSortFallbacks)
{
    OneWindow().repaint();
    const QStringList sorted = FallbackSorts::Families();
    EXPECT_TRUE(sorted.isEmpty()) << "sorted for " << sorted.join(u',').toStdString();
    EXPECT_TRUE(QFontDatabase::hasFamily(QApplication::font().family()))
        << QApplication::font().family().toStdString();
}

// The rows of this table differ in what they test only if the names Qt
// reports follow LANG: in a Japanese one, the localized names.
TEST(FontLocale, FamilyNamesFollowTheLanguageOfLang)
{
    if (!JapaneseGothicInstalled())
        GTEST_SKIP() << "fonts-ipafont-gothic is not installed";
    const bool japanese = qEnvironmentVariable("LANG").startsWith(QLatin1String("ja"));
    const QStringList families = QFontDatabase::families();
    EXPECT_EQ(families.contains(QStringLiteral("IPA Pゴシック")), japanese);
    EXPECT_EQ(families.contains(QStringLiteral("IPAPGothic")), !japanese);
}

// The real faces, where installed, come before every stand-in.
TEST(FontLocale, StandInsAreInstalledFacesOfTheirOwnPitch)
{
    if (!JapaneseGothicInstalled())
        GTEST_SKIP() << "fonts-ipafont-gothic is not installed";
    EXPECT_EQ(JapaneseFonts::ProportionalStandIns().front(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(JapaneseFonts::FixedPitchStandIns().front(), QStringLiteral("IPAGothic"));
    EXPECT_EQ(PitchOf(QRawFont::fromFont(QFont(QStringLiteral("IPAPGothic")))),
              Pitch::Proportional);
    EXPECT_EQ(PitchOf(QRawFont::fromFont(QFont(QStringLiteral("IPAGothic")))), Pitch::Fixed);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterWindowResources();
    TApplication application(argc, argv, ProgramIdentity());
    const int result = RUN_ALL_TESTS();
    Form1 = nullptr;
    return result;
}
