/*
 * Moves the fish by integer arithmetic on its pairs, with all chance drawn from the RandomSource
 * passed in, so the same draws give the same swim.
 */
#include "FishModel.h"

namespace {

void CopyCurrentToPrevious(TFish& fish)
{
    fish.HDir[1] = fish.HDir[0];
    fish.VDir[1] = fish.VDir[0];
    fish.X[1] = fish.X[0];
    fish.Y[1] = fish.Y[0];
}

std::uint8_t AttitudeFromDraw(std::int32_t k)
{
    // Of the eight values below 8, one rises, one sinks and six swim level.
    if (k == 0)
        return kUp;
    if (k == 7)
        return kDown;
    return kLevel;
}

} // namespace

void ChooseHeading(TFish& fish, RandomSource& random)
{
    fish.HDir[0] = static_cast<std::uint8_t>(random.IntBelow(2) + 1);
    fish.VDir[0] = AttitudeFromDraw(random.IntBelow(8));
}

void PlaceAtRandom(TFish& fish, RandomSource& random)
{
    ChooseHeading(fish, random);
    fish.X[0] = random.IntBelow(SizeTable[0].W);
    fish.Y[0] = random.IntBelow(SizeTable[0].H);
    CopyCurrentToPrevious(fish);
}

void Step(TFish& fish, RandomSource& random)
{
    // Must come before the changes below, or the painter would erase at the new place.
    CopyCurrentToPrevious(fish);

    if (random.Real() > kTurnThreshold)
        ChooseHeading(fish, random);

    if (fish.HDir[0] == kLeft)
        fish.X[0] -= kStepX;
    else if (fish.HDir[0] == kRight)
        fish.X[0] += kStepX;

    if (fish.VDir[0] == kUp)
        fish.Y[0] -= kStepY;
    else if (fish.VDir[0] == kDown)
        fish.Y[0] += kStepY;

    // A wrap drops the overshoot: swimming left from 5 gives -5, then 600, which the next test
    // leaves alone.
    if (fish.X[0] < 0)
        fish.X[0] = SizeTable[0].W;
    if (fish.X[0] > SizeTable[0].W)
        fish.X[0] = 0;

    if (fish.Y[0] < kMarginY)
        fish.Y[0] = kMarginY;
    if (fish.Y[0] > SizeTable[0].H - kMarginY)
        fish.Y[0] = SizeTable[0].H - kMarginY;
}

int SpriteNumber(std::uint8_t hdir, std::uint8_t vdir)
{
    // Right and level, for example, is 3 + 2 = 5.
    return (hdir == kLeft ? 0 : 3) + vdir;
}
