/*
 * Checks how a fish is placed, turned, moved and matched to a sprite. Most tests script the random
 * draws, so that a draw of the wrong kind, bound or order fails at once, and then compare the
 * fish's current state, at index 0, with its previous one, at index 1. A table of moves covers the
 * edges of the aquarium, and a long walk on an unscripted generator checks that the bounds and the
 * remembered state hold over many steps.
 */
#include "FishModel.h"

#include "ClockSeededRandom.h"
#include "ScriptedRandom.h"

#include <gtest/gtest.h>

namespace {

// Sets only the current state; the previous one at index 1 stays zero, so a test that finds the
// old values there knows that the call under test copied them.
TFish FishAt(std::uint8_t hdir, std::uint8_t vdir, std::int32_t x, std::int32_t y)
{
    TFish fish{};
    fish.HDir[0] = hdir;
    fish.VDir[0] = vdir;
    fish.X[0] = x;
    fish.Y[0] = y;
    return fish;
}

} // namespace

TEST(FishModel, PlacementDrawsHeadingThenPositionAndCopiesToPrevious)
{
    TFish fish = FishAt(kRight, kDown, 77, 88);
    ScriptedRandom random;
    // The order is part of the check: left or right, attitude, x, then y. The values 599 and 3
    // differ from the 77 and 88 set above, and a y of 3 lies below the 10 that a step would lift
    // it to.
    random.Int(2, 0).Int(8, 3).Int(600, 599).Int(400, 3);

    PlaceAtRandom(fish, random);

    EXPECT_TRUE(random.Exhausted());
    EXPECT_EQ(fish.HDir[0], kLeft);
    EXPECT_EQ(fish.VDir[0], kLevel);
    EXPECT_EQ(fish.X[0], 599);
    EXPECT_EQ(fish.Y[0], 3) << "placement must not clamp";
    EXPECT_EQ(fish.HDir[1], fish.HDir[0]);
    EXPECT_EQ(fish.VDir[1], fish.VDir[0]);
    EXPECT_EQ(fish.X[1], fish.X[0]);
    EXPECT_EQ(fish.Y[1], fish.Y[0]);
    EXPECT_EQ(SpriteNumber(fish.HDir[0], fish.VDir[0]), SpriteNumber(fish.HDir[1], fish.VDir[1]));
}

TEST(FishModel, AttitudeDrawMapsToUpLevelDown)
{
    for (std::int32_t k = 0; k < 8; ++k) {
        TFish fish{};
        ScriptedRandom random;
        random.Int(2, 1).Int(8, k);
        ChooseHeading(fish, random);
        // Only the two end values of the eight tilt the fish: 0 is up, 7 is down, and 1 to 6 are
        // level.
        const std::uint8_t expected = k == 0 ? kUp : (k == 7 ? kDown : kLevel);
        EXPECT_EQ(fish.VDir[0], expected) << "k = " << k;
        EXPECT_EQ(fish.HDir[0], kRight);
    }
}

TEST(FishModel, StepWithoutTurnDrawsOneReal)
{
    // 0.8 is the boundary: a turn needs a draw above it. No integer draw is scripted, so an
    // attempt to choose a heading would fail the test. Each step left and up takes 10 from x and 5
    // from y.
    for (double r : {0.0, 0.5, 0.8}) {
        TFish fish = FishAt(kLeft, kUp, 300, 200);
        ScriptedRandom random;
        random.Real(r);
        Step(fish, random);
        EXPECT_TRUE(random.Exhausted()) << "r = " << r;
        EXPECT_EQ(fish.HDir[0], kLeft) << "r = " << r << " must not turn";
        EXPECT_EQ(fish.VDir[0], kUp);
        EXPECT_EQ(fish.X[0], 290);
        EXPECT_EQ(fish.Y[0], 195);
    }
}

TEST(FishModel, StepWithTurnDrawsRealThenHeadingBeforeMoving)
{
    TFish fish = FishAt(kLeft, kUp, 300, 200);
    ScriptedRandom random;
    // Just above the boundary, so the fish turns right and down before it moves: 300 + 10 and 200
    // + 5. Had it moved by the old heading, it would be at 290, 195.
    random.Real(0.80001).Int(2, 1).Int(8, 7);

    Step(fish, random);

    EXPECT_TRUE(random.Exhausted());
    EXPECT_EQ(fish.HDir[0], kRight);
    EXPECT_EQ(fish.VDir[0], kDown);
    EXPECT_EQ(fish.X[0], 310) << "moves by the new heading";
    EXPECT_EQ(fish.Y[0], 205);
    EXPECT_EQ(fish.HDir[1], kLeft);
    EXPECT_EQ(fish.VDir[1], kUp);
    EXPECT_EQ(fish.X[1], 300);
    EXPECT_EQ(fish.Y[1], 200);
}

struct MoveCase
{
    const char* name;
    std::uint8_t hdir, vdir;
    std::int32_t x, y;
    std::int32_t expectedX, expectedY;
};

class FishStepMoves : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(FishStepMoves, WrapsXAndClampsY)
{
    const MoveCase c = GetParam();
    TFish fish = FishAt(c.hdir, c.vdir, c.x, c.y);
    ScriptedRandom random;
    // Well below the turning boundary, so the fish keeps the heading of the case.
    random.Real(0.25);
    Step(fish, random);
    EXPECT_EQ(fish.X[0], c.expectedX);
    EXPECT_EQ(fish.Y[0], c.expectedY);
    EXPECT_EQ(fish.HDir[0], c.hdir);
    EXPECT_EQ(fish.VDir[0], c.vdir);
}

// Past an edge, x jumps to the opposite edge itself and does not carry the excess: 5 - 10 gives
// 600, and 595 + 10 gives 0. Landing exactly on 0 or 600 is no wrap. The height is limited to 10
// to 390 even when the fish swims level, and unknown codes add nothing but are still clamped.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, FishStepMoves,
    ::testing::Values(MoveCase{"LeftFromZeroWrapsTo600", kLeft, kLevel, 0, 200, 600, 200},
                      MoveCase{"LeftFromFiveWrapsTo600", kLeft, kLevel, 5, 200, 600, 200},
                      MoveCase{"RightFrom595WrapsToZero", kRight, kLevel, 595, 200, 0, 200},
                      MoveCase{"RightFrom600WrapsToZero", kRight, kLevel, 600, 200, 0, 200},
                      MoveCase{"RightFrom590Stays600", kRight, kLevel, 590, 200, 600, 200},
                      MoveCase{"LeftFrom10ReachesZero", kLeft, kLevel, 10, 200, 0, 200},
                      MoveCase{"UpFrom12ClampsTo10", kLeft, kUp, 300, 12, 290, 10},
                      MoveCase{"DownFrom388ClampsTo390", kRight, kDown, 300, 388, 310, 390},
                      MoveCase{"LevelAt3IsLiftedTo10", kRight, kLevel, 300, 3, 310, 10},
                      MoveCase{"LevelAt395IsPulledTo390", kLeft, kLevel, 300, 395, 290, 390},
                      MoveCase{"UpFrom15Reaches10", kLeft, kUp, 300, 15, 290, 10},
                      MoveCase{"DownFrom385Reaches390", kLeft, kDown, 300, 385, 290, 390},
                      MoveCase{"UnknownCodesDoNotMove", 0, 0, 300, 200, 300, 200},
                      MoveCase{"UnknownCodesStillClamp", 7, 9, 300, 2, 300, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FishModel, SpriteNumberTable)
{
    struct Row
    {
        std::uint8_t hdir, vdir;
        int sprite;
    };
    // The last two rows hold headings that are neither left nor right: they get the sprites of a
    // fish facing right.
    const Row rows[] = {
        {kLeft, kUp, 1},     {kLeft, kLevel, 2}, {kLeft, kDown, 3}, {kRight, kUp, 4},
        {kRight, kLevel, 5}, {kRight, kDown, 6}, {0, kLevel, 5},    {9, kUp, 4},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SpriteNumber(row.hdir, row.vdir), row.sprite)
            << "HDir " << int(row.hdir) << " VDir " << int(row.vdir);
}

TEST(FishModel, SizeTableHoldsAquariumAndSpriteHalfSizes)
{
    EXPECT_EQ(SizeTable[0].W, 600);
    EXPECT_EQ(SizeTable[0].H, 400);
    for (int n : {1, 3, 4, 6}) {
        EXPECT_EQ(SizeTable[n].W, 15) << n;
        EXPECT_EQ(SizeTable[n].H, 15) << n;
    }
    for (int n : {2, 5}) {
        EXPECT_EQ(SizeTable[n].W, 16) << n;
        EXPECT_EQ(SizeTable[n].H, 10) << n;
    }
}

// Placement can draw any height from 0 to 399, so the bounds are checked only after a step, which
// brings the fish into range.
TEST(FishModel, LongRandomWalkKeepsBoundsAndRemembersPrevious)
{
    ClockSeededRandom random;
    TFish fish{};
    PlaceAtRandom(fish, random);
    long turns = 0;
    for (int i = 0; i < 1'000'000; ++i) {
        const TFish before = fish;
        Step(fish, random);
        ASSERT_GE(fish.X[0], 0) << "step " << i;
        ASSERT_LE(fish.X[0], 600) << "step " << i;
        ASSERT_GE(fish.Y[0], 10) << "step " << i;
        ASSERT_LE(fish.Y[0], 390) << "step " << i;
        ASSERT_EQ(fish.HDir[1], before.HDir[0]);
        ASSERT_EQ(fish.VDir[1], before.VDir[0]);
        ASSERT_EQ(fish.X[1], before.X[0]);
        ASSERT_EQ(fish.Y[1], before.Y[0]);
        if (fish.HDir[0] != before.HDir[0] || fish.VDir[0] != before.VDir[0])
            ++turns;
    }
    // A turn is drawn in about a fifth of the steps and keeps the old heading
    // with chance 1/2 * (6/8 * 6/8 + 2 * 1/64) = 0.3125, so headings change in
    // about 13.75 % of the steps.
    EXPECT_NEAR(static_cast<double>(turns) / 1e6, 0.1375, 0.005);
}
