// The system's error texts, read in the encoding of the locale the program
// runs in: in ja_JP.eucJP the C library writes EUC-JP, which read as UTF-8
// would be a row of replacement characters in the loader's message.

#include "LocaleText.h"

#include "BitmapErrors.h"
#include "BmpFileLoader.h"
#include "GeneratedLocale.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

void UseOrSkip(const std::string& name)
{
    if (generated_locale::Use(name))
        return;
    if (AQUARIUM_REQUIRE_ALL)
        FAIL() << "the locale " << name << " cannot be made (Debian: locales)";
    GTEST_SKIP() << "the locale " << name << " cannot be made (Debian: locales)";
}

// The message of the loader for a file that does not exist.
QString MissingFileMessage(const QString& folder)
{
    try {
        ReadBmpFile(folder + QStringLiteral("/red1.bmp"));
    } catch (const EFOpenError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

class LocaleTextInLocale : public ::testing::TestWithParam<const char*>
{
protected:
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(LocaleTextInLocale, ReadsTheSentenceTheUtf8LocaleReads)
{
    ASSERT_NO_FATAL_FAILURE(UseOrSkip("ja_JP.UTF-8"));
    if (IsSkipped())
        return;
    const QString japanese = LocaleText(std::strerror(ENOENT));
    ASSERT_NE(japanese, QStringLiteral("No such file or directory"))
        << "the C library has no Japanese messages (Debian: libc-l10n)";

    ASSERT_NO_FATAL_FAILURE(UseOrSkip(GetParam()));
    EXPECT_EQ(LocaleText(std::strerror(ENOENT)), japanese);
    const QTemporaryDir folder;
    const QString message = MissingFileMessage(folder.path());
    EXPECT_TRUE(message.contains(japanese)) << message.toStdString();
    EXPECT_FALSE(message.contains(QChar(QChar::ReplacementCharacter))) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(, LocaleTextInLocale, ::testing::Values("ja_JP.UTF-8", "ja_JP.eucJP"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(LocaleText, ReadsTheCLocalesEnglish)
{
    ASSERT_TRUE(generated_locale::Use("C"));
    EXPECT_EQ(LocaleText(std::strerror(ENOENT)), QStringLiteral("No such file or directory"));
}

// Bytes that are no character of the locale's encoding stand out as such.
TEST(LocaleText, MarksBytesThatAreNoCharacter)
{
    ASSERT_TRUE(generated_locale::Use("C"));
    EXPECT_EQ(LocaleText("a\xff"
                         "b"),
              QStringLiteral("a\uFFFDb"));
}

} // namespace
