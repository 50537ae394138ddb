// The aquarium painter on a canvas over a 600 x 400 picture, checked by pixels.

#include "AquariumPainter.h"
#include "TBitmap.h"
#include "TCanvas.h"
#include "WindowTestSupport.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drawing goes through a canvas on an in-memory picture, and the tests read the pixels back. The
// picture starts in a paint that is not water, so a pixel tells whether it was erased, drawn over
// or left alone. The parameterized tests run DrawFishMove first without sprites, to isolate the
// erase, then with them, to check what lands on top.
constexpr QRgb kWater = qRgb(166, 202, 240);
constexpr QRgb kOldPaint = qRgb(200, 0, 200);

class Painter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        picture.fill(kOldPaint);
        // Sprite files are numbered from 1, so slot 0 stays empty and an index equals the number
        // in the file name.
        for (int n = 1; n <= 6; ++n) {
            images[n] = std::make_unique<TBitmap>();
            images[n]->LoadFromFile(QStringLiteral(AQUARIUM_ASSETS_DIR "/red%1.bmp").arg(n));
        }
    }

    // Every pixel of the box is the sprite's where it is opaque; where it is
    // transparent it shows what lay beneath: water inside the erased box.
    void ExpectSpriteAt(int sprite, QPoint topLeft, const QRect& erased) const
    {
        const QImage& pixels = images[sprite]->Picture();
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
                const QPoint at = topLeft + QPoint(x, y);
                // QImage::pixel needs coordinates inside the picture. With its left edge at 584, a
                // sprite 32 wide is compared only in columns 0 to 15.
                if (!picture.rect().contains(at))
                    continue;
                const QRgb source = pixels.pixel(x, y);
                const QRgb beneath = erased.contains(at) ? kWater : kOldPaint;
                const QRgb expected = qAlpha(source) == 0 ? beneath : source;
                // A failed ASSERT leaves only this helper; the calling test goes on.
                ASSERT_EQ(picture.pixel(at), expected)
                    << "sprite " << sprite << " at " << x << "," << y;
            }
    }

    QImage picture{600, 400, QImage::Format_ARGB32_Premultiplied};
    TCanvas canvas{picture};
    TFishImages images{};
};

TEST_F(Painter, FillWaterCoversTheWholeAquariumForAnyLargeEnoughCorner)
{
    for (QSize corner : {QSize(859, 594), QSize(600, 400), QSize(5000, 5000)}) {
        picture.fill(kOldPaint);
        FillWater(canvas, corner);
        EXPECT_EQ(PixelsOtherThan(picture, picture.rect(), kWater), 0) << corner.width();
    }
    picture.fill(kOldPaint);
    FillWater(canvas, QSize(599, 399));
    // The last row of 600 and the last column of 400 stay unpainted and share one corner: 600 +
    // 400 - 1 = 999.
    EXPECT_EQ(PixelsOtherThan(picture, picture.rect(), kWater), 600 + 399)
        << "the rectangle covers x1 .. x2 - 1 and y1 .. y2 - 1";
}

TEST_F(Painter, RectangleFillsWithBrushAndOutlinesWithPen)
{
    canvas.BrushColor = QColor(kWater);
    canvas.PenColor = Qt::black;
    canvas.Rectangle(10, 20, 15, 26);
    EXPECT_EQ(picture.pixel(10, 20), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(14, 25), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(12, 22), kWater);
    EXPECT_EQ(picture.pixel(15, 22), kOldPaint);
    EXPECT_EQ(picture.pixel(12, 26), kOldPaint);
}

// Index 0 of the fish's arrays is the current state and index 1 the previous one: `erased` follows
// from index 1, `sprite` and `spriteTopLeft` from index 0.
struct MoveCase
{
    const char* name;
    TFish fish;
    QRect erased; // the previous sprite's box, before clipping
    int sprite;
    QPoint spriteTopLeft;
};

class PainterMoves : public Painter, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(PainterMoves, ErasesThePreviousBoxThenDrawsTheCurrentSprite)
{
    const MoveCase c = GetParam();

    // Without sprites only the erase shows: exactly the previous box.
    TFishImages none{};
    DrawFishMove(canvas, c.fish, none);
    const QRect visible = c.erased & picture.rect();
    // Equal bounds prove that nothing outside the box changed; the zero count below proves that
    // the box has no gaps.
    EXPECT_EQ(BoundsOfPixelsOtherThan(picture, kOldPaint), visible);
    EXPECT_EQ(PixelsOtherThan(picture, visible, kWater), 0);

    // With sprites the current one lands at its offsets over the erase.
    picture.fill(kOldPaint);
    DrawFishMove(canvas, c.fish, images);
    ExpectSpriteAt(c.sprite, c.spriteTopLeft, c.erased);
    const QRect spriteBox(c.spriteTopLeft, images[c.sprite]->Picture().size());
    // A region keeps the two boxes apart. A united QRect would also excuse the gap between them,
    // nearly the full width in the wrap case.
    const QRegion touched = QRegion(c.erased) + QRegion(spriteBox);
    for (int y = 0; y < picture.height(); y += 7) {
        for (int x = 0; x < picture.width(); x += 7) {
            if (!touched.contains(QPoint(x, y))) {
                ASSERT_EQ(picture.pixel(x, y), kOldPaint) << x << "," << y;
            }
        }
    }
}

// Positions are sprite centers, with level sprites 32 x 20 and diagonal ones 30 x 30. A previous
// level fish at (300, 200) thus erases from (284, 190), while a current diagonal one at (290, 195)
// draws from (275, 180).
INSTANTIATE_TEST_SUITE_P(
    Moves, PainterMoves,
    ::testing::Values(MoveCase{"LevelRight",
                               FishMove(kRight, kLevel, 110, 200, kRight, kLevel, 100, 200),
                               QRect(84, 190, 32, 20), 5, QPoint(94, 190)},
                      MoveCase{"PlacedErasesAndRedrawsInPlace",
                               FishMove(kLeft, kUp, 300, 100, kLeft, kUp, 300, 100),
                               QRect(285, 85, 30, 30), 1, QPoint(285, 85)},
                      MoveCase{"WrapFromZeroTo600HalfClipped",
                               FishMove(kLeft, kLevel, 600, 200, kLeft, kLevel, 0, 200),
                               QRect(-16, 190, 32, 20), 2, QPoint(584, 190)},
                      MoveCase{"SpriteChangeUsesOldBoxAndNewOffsets",
                               FishMove(kLeft, kUp, 290, 195, kLeft, kLevel, 300, 200),
                               QRect(284, 190, 32, 20), 1, QPoint(275, 180)},
                      MoveCase{"NearTheBottomClipped",
                               FishMove(kRight, kDown, 310, 395, kRight, kDown, 300, 390),
                               QRect(285, 375, 30, 30), 6, QPoint(295, 380)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Painter, EmptyOrMissingSpriteDrawsNothingButStillErases)
{
    // Facing right, level picks sprite 5 and down picks 6, so the loop meets first a bitmap with
    // nothing loaded, then a null pointer. The erased box follows the previous level state both
    // times.
    images[5] = std::make_unique<TBitmap>();
    images[6] = nullptr;
    for (std::uint8_t vdir : {kLevel, kDown}) {
        picture.fill(kOldPaint);
        DrawFishMove(canvas, FishMove(kRight, vdir, 300, 200, kLeft, kLevel, 300, 200), images);
        EXPECT_EQ(BoundsOfPixelsOtherThan(picture, kOldPaint), QRect(284, 190, 32, 20));
        EXPECT_EQ(PixelsOtherThan(picture, QRect(284, 190, 32, 20), kWater), 0);
    }
}

// The canvas's owner shows the two together (the window test checks that a
// move reaches the screen as one rectangle).
TEST_F(Painter, OneMoveReportsTheEraseThenTheDrawOfExactlyTheTwoBoxes)
{
    std::vector<QRegion> changes;
    canvas.SetOnChanged([&changes](const QRegion& area) { changes.push_back(area); });
    DrawFishMove(canvas, FishMove(kRight, kLevel, 110, 200, kRight, kLevel, 100, 200), images);
    ASSERT_EQ(changes.size(), 2u);
    // The boxes overlap from x 94 to 115, yet each step reports its own area, in drawing order.
    EXPECT_EQ(changes[0], QRegion(84, 190, 32, 20)) << "the erase of the previous box";
    EXPECT_EQ(changes[1], QRegion(94, 190, 32, 20)) << "the draw of the current sprite";
}

TEST_F(Painter, DrawingStaysInsideTheClip)
{
    canvas.SetClip(QRegion(0, 0, 100, 100));
    FillWater(canvas, QSize(600, 400));
    // The fill asks for the whole picture, so only the clip can hold it to these bounds.
    EXPECT_EQ(BoundsOfPixelsOtherThan(picture, kOldPaint), QRect(0, 0, 100, 100));
}

} // namespace
