/*
 * Turns the two pairs in a fish into a water rectangle over the old place and a bitmap at the new
 * one.
 */
#include "AquariumPainter.h"

#include "TCanvas.h"

namespace {

void UseWater(TCanvas& canvas)
{
    canvas.BrushColor = kWaterColor;
    canvas.PenColor = kWaterColor;
}

// Entry 0 of SizeTable is the aquarium itself, so 0 must be refused as well as numbers past the
// end of the arrays.
bool IsSpriteNumber(int number)
{
    return number >= 1 && number <= 6;
}

} // namespace

void FillWater(TCanvas& canvas, QSize corner)
{
    UseWater(canvas);
    canvas.Rectangle(0, 0, corner.width(), corner.height());
}

void DrawFishMove(TCanvas& canvas, const TFish& fish, const TFishImages& images)
{
    const int current = SpriteNumber(fish.HDir[0], fish.VDir[0]);
    const int previous = SpriteNumber(fish.HDir[1], fish.VDir[1]);

    UseWater(canvas);
    // Codes the rules never produce would name no sprite: nothing is drawn.
    if (IsSpriteNumber(previous)) {
        // The table holds half sizes: sprite 2 (16, 10) at (100, 50) is erased from (84, 40) to
        // (116, 60).
        const TSize erased = SizeTable[previous];
        canvas.Rectangle(fish.X[1] - erased.W, fish.Y[1] - erased.H, fish.X[1] + erased.W,
                         fish.Y[1] + erased.H);
    }
    if (IsSpriteNumber(current)) {
        const TSize drawn = SizeTable[current];
        canvas.Draw(fish.X[0] - drawn.W, fish.Y[0] - drawn.H, images[current].get());
    }
}
