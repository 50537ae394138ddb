// The window's stored font names win where they are installed: with a face
// registered under "ＭＳ ゴシック" (a copy of an installed fixed-pitch Gothic
// under that name) before the window is made, the buttons and the memo name
// it and are drawn in it, at their stored pixel sizes, while the controls
// whose stored name is still missing name an installed stand-in.

#include "JapaneseFonts.h"
#include "OneWindow.h"
#include "RenamedFont.h"
#include "TApplication.h"
#include "TForm1.h"
#include "WindowResources.h"

#include <QFontDatabase>
#include <QRawFont>
#include <gtest/gtest.h>

namespace {

struct ControlFont
{
    const char* control;
    bool storedNameInstalled; // the fixed-pitch name, registered here
    int pixelSize;
};

std::ostream& operator<<(std::ostream& out, const ControlFont& row)
{
    return out << row.control;
}

const ControlFont kControls[] = {
    {"StartBtn", true, 13},     {"EndBtn", true, 13},     {"Memo1", true, 16},
    {"StaticText1", false, 24}, {"Calendar1", false, 12}, {"Edit1", false, 12},
};

// Registered once, before the first window: the program looks each name up
// once.
int registeredFont = -1;

class StoredNameInstalled : public ::testing::TestWithParam<ControlFont>
{
};

TEST_P(StoredNameInstalled, WinsOverTheStandIns)
{
    ASSERT_GE(registeredFont, 0) << "no installed fixed-pitch stand-in to copy";
    ASSERT_TRUE(QFontDatabase::applicationFontFamilies(registeredFont)
                    .contains(JapaneseFonts::FixedPitchName()));
    const ControlFont row = GetParam();
    auto* control = OneWindow().findChild<QWidget*>(QLatin1String(row.control));
    ASSERT_NE(control, nullptr);
    const QFont font = control->font();
    EXPECT_EQ(font.pixelSize(), row.pixelSize);
    const QString drawnIn = QRawFont::fromFont(font).familyName();
    if (row.storedNameInstalled) {
        EXPECT_EQ(font.family(), JapaneseFonts::FixedPitchName());
        EXPECT_EQ(drawnIn, JapaneseFonts::FixedPitchName());
    } else {
        EXPECT_TRUE(JapaneseFonts::ProportionalStandIns().contains(font.family()))
            << font.family().toStdString();
        EXPECT_NE(drawnIn, JapaneseFonts::FixedPitchName());
    }
}

INSTANTIATE_TEST_SUITE_P(, StoredNameInstalled, ::testing::ValuesIn(kControls),
                         [](const auto& info) { return std::string(info.param.control); });

// A copy of the first installed fixed-pitch stand-in, asked for directly:
// the program's own look-up must not have run yet.
int RegisterFixedPitchName()
{
    for (const QString& standIn : JapaneseFonts::FixedPitchStandIns()) {
        if (!QFontDatabase::hasFamily(standIn))
            continue;
        QFont font(standIn);
        font.setPixelSize(16);
        return QFontDatabase::addApplicationFontFromData(
            FontUnderFamily(QRawFont::fromFont(font), JapaneseFonts::FixedPitchName()));
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterWindowResources();
    TApplication application(argc, argv);
    registeredFont = RegisterFixedPitchName();
    const int result = RUN_ALL_TESTS();
    Form1 = nullptr;
    return result;
}
