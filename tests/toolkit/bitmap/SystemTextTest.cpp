// The system's error texts, read in the encoding of the locale the program
// runs in: in ja_JP.eucJP the C library writes EUC-JP, which read as UTF-8
// would be a row of replacement characters in the loader's message. Folder
// names that are no UTF-8 are read in that encoding too; the system's text
// loses the full stop it ends in, the ASCII or the Japanese one.

#include "SystemText.h"

#include "BitmapErrors.h"
#include "BmpFileLoader.h"
#include "GeneratedLocale.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

struct SentenceRow
{
    const char* systemText;
    const char* withinSentence;
};

// As systems word their texts: glibc ends in no stop, others in a full stop
// and a line break (Windows' English texts), or in the Japanese full stop
// (Windows' Japanese ones).
TEST(WithinSentence, LeavesOutTheStopAndTheSpaceTheTextEndsIn)
{
    const SentenceRow rows[] = {
        {"No such file or directory", "No such file or directory"},
        {"そのようなファイルやディレクトリはありません",
         "そのようなファイルやディレクトリはありません"},
        {"The system cannot find the file specified.\r\n",
         "The system cannot find the file specified"},
        {"指定されたファイルが見つかりません。\r\n", "指定されたファイルが見つかりません"},
        {"ファイルがありません。", "ファイルがありません"},
        {"Version 1.5 of the file。 ", "Version 1.5 of the file"},
    };
    for (const SentenceRow& row : rows) {
        EXPECT_EQ(WithinSentence(QString::fromUtf8(row.systemText)),
                  QString::fromUtf8(row.withinSentence))
            << row.systemText;
    }
}

// A message catalog of the C library's domain with one text, in the file
// format gettext reads (GNU .mo, no hash table): bound for the test's
// lifetime, the system's texts come from it.
class CatalogOfTheCLibrary
{
public:
    CatalogOfTheCLibrary(const char* original, const char* translated)
    {
        const QString folder = folder_.filePath(QStringLiteral("ja/LC_MESSAGES"));
        QDir().mkpath(folder);
        // The header (the empty original, sorted first) names the charset.
        const std::vector<QByteArray> originals = {"", original};
        const std::vector<QByteArray> translations = {"Content-Type: text/plain; charset=UTF-8\n",
                                                      translated};
        const quint32 count = 2;
        const quint32 tables = 28;
        quint32 strings = tables + 2 * 8 * count;
        QByteArray table, text;
        for (const auto* list : {&originals, &translations}) {
            for (const QByteArray& entry : *list) {
                for (const quint32 field : {quint32(entry.size()), strings + quint32(text.size())})
                    table.append(reinterpret_cast<const char*>(&field), 4);
                text.append(entry).append('\0');
            }
        }
        QByteArray mo;
        for (const quint32 field : {0x950412deu, 0u, count, tables, tables + 8 * count, 0u, 0u})
            mo.append(reinterpret_cast<const char*>(&field), 4);
        mo.append(table).append(text);
        QFile file(folder + QStringLiteral("/libc.mo"));
        if (file.open(QIODevice::WriteOnly))
            file.write(mo);
        previous_ = bindtextdomain("libc", nullptr);
        bindtextdomain("libc", QFile::encodeName(folder_.path()).constData());
    }
    ~CatalogOfTheCLibrary() { bindtextdomain("libc", previous_.c_str()); }

private:
    QTemporaryDir folder_;
    std::string previous_;
};

// The loader's message with a system text that ends in the Japanese full
// stop: the stop is left out, as the sentence goes on after it.
TEST(WithinSentence, TheLoadersMessageLeavesOutTheJapaneseFullStop)
{
    ASSERT_NO_FATAL_FAILURE(UseOrSkip("ja_JP.UTF-8"));
    if (IsSkipped())
        return;
    const CatalogOfTheCLibrary catalog("No such file or directory", "ファイルがありません。");
    ASSERT_EQ(LocaleText(std::strerror(ENOENT)), QStringLiteral("ファイルがありません。"))
        << "the catalog is not read";
    const QTemporaryDir folder;
    EXPECT_EQ(MissingFileMessage(folder.path()),
              QStringLiteral("ファイル \"%1/red1.bmp\". ファイルがありません は開けません")
                  .arg(folder.path()));
    std::setlocale(LC_ALL, "C");
}

struct FolderNameRow
{
    const char* locale;
    std::vector<QByteArray> names; // outermost first
    const char* shown;             // as the message shows them, '/' between
};

// A folder named in bytes that are no UTF-8, entered: the loader's message
// names it from the system's own name of the current folder.
TEST(LocaleName, AFolderNamedInTheLocalesEncodingIsShownInIt)
{
    const QByteArray euc("\xb5\xfb\xa4\xce\xb3\xa8"); // 魚の絵 in EUC-JP
    const FolderNameRow rows[] = {
        {"ja_JP.eucJP", {euc}, "魚の絵"},
        // UTF-8 first: a name that is UTF-8 is never read as EUC-JP.
        {"ja_JP.eucJP", {QByteArray("魚の絵")}, "魚の絵"},
        // One name at a time: a UTF-8 folder in an EUC-JP one, and back.
        {"ja_JP.eucJP", {euc, QByteArray("魚"), QByteArray("\xb3\xa8")}, "魚の絵/魚/絵"},
        // Bytes that are no character of EUC-JP either.
        {"ja_JP.eucJP", {QByteArray("\xb5\xfb\xff\xfe")}, "魚\\xFF\\xFE"},
        // Where the locale's encoding is UTF-8 or ASCII: its UTF-8 (CE B3 is
        // γ), the other bytes as \xNN.
        {"ja_JP.UTF-8", {euc}, "\\xB5\\xFB\\xA4γ\\xA8"},
        {"C", {euc}, "\\xB5\\xFB\\xA4γ\\xA8"},
    };
    for (const FolderNameRow& row : rows) {
        SCOPED_TRACE(row.locale);
        SCOPED_TRACE(row.shown);
        ASSERT_NO_FATAL_FAILURE(UseOrSkip(row.locale));
        if (IsSkipped())
            return;
        const QTemporaryDir folder;
        const QByteArray start = QFile::encodeName(QDir::currentPath());
        ASSERT_EQ(::chdir(QFile::encodeName(folder.path()).constData()), 0);
        for (const QByteArray& name : row.names) {
            ASSERT_EQ(::mkdir(name.constData(), 0700), 0);
            ASSERT_EQ(::chdir(name.constData()), 0);
        }
        QString message;
        try {
            ReadBmpFile(QStringLiteral("red1.bmp"));
        } catch (const EFOpenError& e) {
            message = QString::fromUtf8(e.what());
        }
        ASSERT_EQ(::chdir(start.constData()), 0);
        EXPECT_TRUE(message.startsWith(QStringLiteral("ファイル \"%1/%2/red1.bmp\". ")
                                           .arg(folder.path(), QString::fromUtf8(row.shown))))
            << message.toStdString();
        std::setlocale(LC_ALL, "C");
    }
}

} // namespace
