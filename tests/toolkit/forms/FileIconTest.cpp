// The application's icon from a file: the file is read when a picture is
// asked for, not when the icon is made, once for each size until the event
// loop next runs, and at the size asked, never larger than the file's own.

#include "FileIcon.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A picture of the icon's own kind: one colour on the left half, another on
// the right, so that a scaled copy still shows which file it came from.
QImage Picture(int side, QColor left, QColor right)
{
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixelColor(x, y, x < side / 2 ? left : right);
    return image;
}

class FileIconTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("icon.png"));
};

TEST_F(FileIconTest, ReadsTheFileWhenAPictureIsAskedForThenKeepsItUntilTheEventLoopRuns)
{
    ASSERT_TRUE(Picture(64, Qt::red, Qt::blue).save(path));
    const QIcon icon = FileIcon(path);
    // Written over after the icon was made: the icon shows what is there now.
    ASSERT_TRUE(Picture(64, Qt::green, Qt::yellow).save(path));
    const QImage shown = icon.pixmap(QSize(64, 64)).toImage();
    ASSERT_EQ(shown.size(), QSize(64, 64));
    EXPECT_EQ(shown.pixelColor(8, 32), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(56, 32), QColor(Qt::yellow));
    // Asked again, as a window system does, it is not read again.
    ASSERT_TRUE(Picture(64, Qt::black, Qt::white).save(path));
    EXPECT_EQ(icon.pixmap(QSize(64, 64)).toImage(), shown);
    // Once the event loop has run the picture is no longer kept: asked for
    // later, it is read again.
    QCoreApplication::sendPostedEvents();
    const QImage later = icon.pixmap(QSize(64, 64)).toImage();
    EXPECT_EQ(later.pixelColor(8, 32), QColor(Qt::black));
    EXPECT_EQ(later.pixelColor(56, 32), QColor(Qt::white));
}

TEST_F(FileIconTest, ShowsTheFileAtTheSizeAskedNeverLarger)
{
    ASSERT_TRUE(Picture(256, Qt::red, Qt::blue).save(path));
    const QIcon icon = FileIcon(path);
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(256, 256)});
    for (const int side : {16, 32, 48, 256}) {
        SCOPED_TRACE(side);
        const QImage shown = icon.pixmap(QSize(side, side)).toImage();
        ASSERT_EQ(shown.size(), QSize(side, side));
        EXPECT_EQ(shown.pixelColor(side / 8, side / 2), QColor(Qt::red));
        EXPECT_EQ(shown.pixelColor(side - 1 - side / 8, side / 2), QColor(Qt::blue));
    }
    EXPECT_EQ(icon.pixmap(QSize(512, 512)).size(), QSize(256, 256));
}

TEST_F(FileIconTest, NoFileNoIcon)
{
    const QIcon icon = FileIcon(folder.filePath(QStringLiteral("missing.png")));
    EXPECT_TRUE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().isEmpty());
}

} // namespace
