// Facts about the stored pictures that the window relies on when it loads them.

#include <QColor>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

QString storedPath(const char* file)
{
    return QStringLiteral(AQUARIUM_ASSET_DIR "/") + QString::fromLatin1(file);
}

QImage load(const char* file)
{
    return QImage(storedPath(file));
}

// Both loops include their end because QRect's bottom() and right() are the last row and column
// inside: an 18 x 18 area at (0, 0) ends at 17. The area must lie within the image.
int countIf(const QImage& image, QRect area, auto predicate)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += predicate(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// Alpha is forced to opaque so that the result compares equal to the opaque colour constants
// whatever the image's format holds there.
QRgb bottomLeft(const QImage& image)
{
    return image.pixel(0, image.height() - 1) | 0xff000000;
}

// --- Every stored bitmap: size and pixel depth as written in the file's header. ---

struct StoredBitmap
{
    const char* file;
    int width;
    int height;
    int bitsPerPixel;
};

// GoogleTest finds this by argument-dependent lookup and prints the file name for a parameter
// instead of its raw bytes.
void PrintTo(const StoredBitmap& bitmap, std::ostream* out)
{
    *out << bitmap.file;
}

class AssetBitmap : public testing::TestWithParam<StoredBitmap>
{
};

// Reads the raw bytes rather than a QImage, since a decoder may change the depth and hides the
// order of the rows.
TEST_P(AssetBitmap, HeaderGivesSizeAndDepth)
{
    QFile file(storedPath(GetParam().file));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 30 bytes reach just past the depth field: the 14-byte file header, then the info header with
    // the width at 18, the height at 22 and the two-byte depth at 28.
    const QByteArray header = file.read(30);
    ASSERT_EQ(header.size(), 30);
    EXPECT_EQ(header.left(2), QByteArray("BM"));
    // Signed, because a BMP marks top-down rows by a negative height: 180 such rows read as -180
    // and fail the height check.
    const auto le32 = [&](int at) {
        return qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(header.constData()) + at);
    };
    const auto le16 = [&](int at) {
        return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(header.constData()) + at);
    };
    EXPECT_EQ(le32(18), GetParam().width);
    EXPECT_EQ(le32(22), GetParam().height) << "rows must be stored bottom-up";
    EXPECT_EQ(le16(28), GetParam().bitsPerPixel);
}

TEST_P(AssetBitmap, LoadsAtItsSize)
{
    const QImage image = load(GetParam().file);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(GetParam().width, GetParam().height));
}

// The sprite sizes are twice the half sizes in SizeTable: red2.bmp at 32 x 20 belongs to entry
// {16, 10}. A picture of another size would no longer match the box that DrawFishMove erases.
INSTANTIATE_TEST_SUITE_P(
    Stored, AssetBitmap,
    testing::Values(StoredBitmap{"Image1.bmp", 240, 180, 8},
                    StoredBitmap{"StartBtnGlyph.bmp", 36, 18, 24},
                    StoredBitmap{"EndBtnGlyph.bmp", 36, 18, 24},
                    StoredBitmap{"red1.bmp", 30, 30, 24}, StoredBitmap{"red2.bmp", 32, 20, 24},
                    StoredBitmap{"red3.bmp", 30, 30, 24}, StoredBitmap{"red4.bmp", 30, 30, 24},
                    StoredBitmap{"red5.bmp", 32, 20, 24}, StoredBitmap{"red6.bmp", 30, 30, 24}));

// --- The picture beside the calendar. ---

TEST(AssetPicture, IsIndexedWithAtMost256ColoursAndFadesToWhite)
{
    const QImage picture = load("Image1.bmp");
    // Stops the test here on another format: an image without a palette has a colour count of 0,
    // which would pass the upper limit below.
    ASSERT_EQ(picture.format(), QImage::Format_Indexed8);
    EXPECT_LE(picture.colorCount(), 256);
    EXPECT_GT(picture.colorCount(), 64) << "a photograph-like picture needs a full palette";

    const QRect all = picture.rect();
    const auto white = [](QRgb p) { return (p | 0xff000000) == 0xffffffff; };
    // The whole first row and the whole last row must be white, 240 pixels each.
    EXPECT_EQ(countIf(picture, QRect(all.topLeft(), QSize(all.width(), 1)), white), all.width());
    EXPECT_EQ(countIf(picture, QRect(0, all.bottom(), all.width(), 1), white), all.width());
    // What the 185 x 137 box shows is mostly picture, not the white margin.
    const QRect shown(27, 21, 185, 137);
    // The box has 185 * 137 = 25345 pixels, so fewer than 2534 of them may be white.
    EXPECT_LT(countIf(picture, shown, white), shown.width() * shown.height() / 10);
}

// --- The button glyphs: normal and greyed halves on the transparent colour. ---

constexpr QRgb kGlyphBackground = 0xff7f7f00;

// The margin over red keeps the glyph background (127, 127, 0) from counting as green, although
// its green channel is far above its blue.
bool isGreen(QRgb p)
{
    return qGreen(p) > qRed(p) + 60 && qGreen(p) > qBlue(p) + 60;
}

class AssetGlyph : public testing::TestWithParam<const char*>
{
};

TEST_P(AssetGlyph, TransparentColourInCornerAndGreenOnlyInTheNormalHalf)
{
    const QImage glyph = load(GetParam()).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(glyph.size(), QSize(36, 18));
    // name() gives text such as "#7f7f00" without alpha, so a failure shows both colours in
    // readable form.
    EXPECT_EQ(QColor(bottomLeft(glyph)).name(), QColor(kGlyphBackground).name());

    const QRect normal(0, 0, 18, 18);
    const QRect greyed(18, 0, 18, 18);
    const auto drawn = [](QRgb p) { return (p | 0xff000000) != kGlyphBackground; };
    // The two lower limits keep an empty half from passing: a greyed half with nothing drawn would
    // also contain no green.
    EXPECT_GT(countIf(glyph, normal, drawn), 40);
    EXPECT_GT(countIf(glyph, greyed, drawn), 40);
    EXPECT_GT(countIf(glyph, normal, isGreen), 10);
    EXPECT_EQ(countIf(glyph, greyed, isGreen), 0) << "the disabled half must be grey";
}

INSTANTIATE_TEST_SUITE_P(Stored, AssetGlyph,
                         testing::Values("StartBtnGlyph.bmp", "EndBtnGlyph.bmp"));

// --- The fish sprites: heading and attitude, on the colour made transparent. ---

constexpr QRgb kSpriteBackground = 0xffffffff;

enum class Heading { Left, Right };
enum class Attitude { Rising, Level, Sinking };

struct Sprite
{
    const char* file;
    Heading heading;
    Attitude attitude;
};

void PrintTo(const Sprite& sprite, std::ostream* out)
{
    *out << sprite.file;
}

// An exact comparison: a pixel of (254, 254, 254) already counts as fish, which is what lets the
// fringe test find near-white edges.
bool isFish(QRgb p)
{
    return (p | 0xff000000) != kSpriteBackground;
}

class AssetSprite : public testing::TestWithParam<Sprite>
{
protected:
    void SetUp() override
    {
        // Converting a null image gives a null image, so the check after it still catches a failed
        // load. A fatal failure in SetUp() keeps GoogleTest from running the test body.
        sprite = load(GetParam().file).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(sprite.isNull());
    }
    QImage sprite;
};

TEST_P(AssetSprite, FishFillsMuchOfItOnTheTransparentColour)
{
    EXPECT_EQ(QColor(bottomLeft(sprite)).name(), QColor(kSpriteBackground).name());
    // For a 32 x 20 sprite the fish must cover more than 160 and fewer than 480 of the 640 pixels,
    // and more than a third of the fish must be red.
    const int fish = countIf(sprite, sprite.rect(), isFish);
    EXPECT_GT(fish, sprite.width() * sprite.height() / 4);
    EXPECT_LT(fish, sprite.width() * sprite.height() * 3 / 4);
    EXPECT_GT(
        countIf(sprite, sprite.rect(), [](QRgb p) { return qRed(p) > 150 && qGreen(p) < 90; }),
        fish / 3)
        << "the fish is red";
}

TEST_P(AssetSprite, EdgeOfTheFishHasNoLightFringe)
{
    // Only the exact background colour is transparent; a near-white edge would show as a halo
    // on the blue water.
    for (int y = 0; y < sprite.height(); ++y) {
        for (int x = 0; x < sprite.width(); ++x) {
            const QRgb p = sprite.pixel(x, y);
            if (!isFish(p))
                continue;
            // The four border tests stand first so that || stops before a neighbour outside the
            // image is read: at x == 0, pixel(x - 1, y) is not reached. Diagonal neighbours do not
            // make an edge.
            const bool edge = x == 0 || y == 0 || x == sprite.width() - 1 ||
                              y == sprite.height() - 1 || !isFish(sprite.pixel(x - 1, y)) ||
                              !isFish(sprite.pixel(x + 1, y)) || !isFish(sprite.pixel(x, y - 1)) ||
                              !isFish(sprite.pixel(x, y + 1));
            if (edge) {
                // The smallest channel measures how near a pixel is to white: (255, 0, 0) gives 0
                // and passes, (230, 210, 210) gives 210 and fails.
                EXPECT_LT(qMin(qRed(p), qMin(qGreen(p), qBlue(p))), 200)
                    << "light edge pixel at " << x << "," << y;
            }
        }
    }
}

TEST_P(AssetSprite, EyeLeadsInTheDirectionOfTravel)
{
    // The pupil is the only black part of the fish.
    double sumX = 0.0;
    double sumY = 0.0;
    int n = 0;
    for (int y = 0; y < sprite.height(); ++y) {
        for (int x = 0; x < sprite.width(); ++x) {
            const QRgb p = sprite.pixel(x, y);
            if (qRed(p) < 70 && qGreen(p) < 70 && qBlue(p) < 70) {
                // Pixel centres, so that mirrored pictures give mirrored offsets: in a sprite 30
                // wide, a pupil at x = 5 lies at 5.5 - 15 = -9.5 and its mirror image at x = 24 at
                // 9.5.
                sumX += x + 0.5;
                sumY += y + 0.5;
                ++n;
            }
        }
    }
    // Must be fatal, as the averages below divide by n.
    ASSERT_GT(n, 0) << "no eye found";
    const double eyeX = sumX / n - sprite.width() / 2.0;
    const double eyeY = sumY / n - sprite.height() / 2.0;
    if (GetParam().heading == Heading::Left)
        EXPECT_LT(eyeX, -6.0);
    else
        EXPECT_GT(eyeX, 6.0);
    // Rows are counted downwards, so an eye above the middle has a negative offset.
    switch (GetParam().attitude) {
    case Attitude::Rising:
        EXPECT_LT(eyeY, -4.0);
        break;
    case Attitude::Level:
        EXPECT_NEAR(eyeY, 0.0, 3.0);
        break;
    case Attitude::Sinking:
        EXPECT_GT(eyeY, 4.0);
        break;
    }
}

// The order follows SpriteNumber(): left gives 1 to 3 and right 4 to 6, each as up, level, down.
// Right and sinking, for example, is 3 + 3 = 6.
INSTANTIATE_TEST_SUITE_P(Stored, AssetSprite,
                         testing::Values(Sprite{"red1.bmp", Heading::Left, Attitude::Rising},
                                         Sprite{"red2.bmp", Heading::Left, Attitude::Level},
                                         Sprite{"red3.bmp", Heading::Left, Attitude::Sinking},
                                         Sprite{"red4.bmp", Heading::Right, Attitude::Rising},
                                         Sprite{"red5.bmp", Heading::Right, Attitude::Level},
                                         Sprite{"red6.bmp", Heading::Right, Attitude::Sinking}));

// --- The window icon. ---

TEST(AssetIcon, IsARoundedShapeOnTransparency)
{
    const QImage icon = load("aquarium.png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), QSize(256, 256));
    for (const QPoint corner : {QPoint(0, 0), QPoint(255, 0), QPoint(0, 255), QPoint(255, 255)})
        EXPECT_EQ(qAlpha(icon.pixel(corner)), 0) << corner.x() << "," << corner.y();
    // A pixel near the middle must be opaque, or a wholly transparent picture would satisfy the
    // corner checks.
    EXPECT_EQ(qAlpha(icon.pixel(128, 150)), 255);
    EXPECT_GT(countIf(icon, icon.rect(),
                      [](QRgb p) { return qAlpha(p) == 255 && qRed(p) > 180 && qGreen(p) < 80; }),
              500)
        << "the red fish is in the bowl";
}

} // namespace
