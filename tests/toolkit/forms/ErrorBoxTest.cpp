// The error box with the loader's own messages, in C (English system texts)
// and in ja_JP (Japanese ones): from the shortest message to a long path,
// every line the box shows fits it and the last one never holds a word's
// last character or two alone (Qt's own wrapping left "…は開けませ" / "ん.").

#include "ErrorBox.h"

#include "BitmapErrors.h"
#include "BmpFileLoader.h"
#include "GeneratedLocale.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextLayout>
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

class ErrorBoxInLocale : public ::testing::TestWithParam<const char*>
{
protected:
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
    if (!generated_locale::Use(GetParam())) {
        if (AQUARIUM_REQUIRE_ALL)
            FAIL() << "the locale " << GetParam() << " cannot be made (Debian: locales)";
        GTEST_SKIP() << "the locale " << GetParam() << " cannot be made";
    }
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

INSTANTIATE_TEST_SUITE_P(, ErrorBoxInLocale, ::testing::Values("C", "ja_JP.UTF-8"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
