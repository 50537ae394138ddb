#pragma once

// The fish and the rules that move it. Pure logic: no drawing, no window.

#include "RandomSource.h"

#include <array>
#include <cstdint>

struct TSize
{
    std::int32_t W;
    std::int32_t H;
};

// Entry 0 is the aquarium's size; entries 1 to 6 are the half width and half
// height of sprites 1 to 6.
inline constexpr std::array<TSize, 7> SizeTable{{
    {600, 400},
    {15, 15},
    {16, 10},
    {15, 15},
    {15, 15},
    {16, 10},
    {15, 15},
}};

// Horizontal directions and vertical attitudes as stored in TFish.
enum : std::uint8_t { kLeft = 1, kRight = 2 };
enum : std::uint8_t { kUp = 1, kLevel = 2, kDown = 3 };

// Each quantity as a pair: index 0 the current value, index 1 the value shown
// on the screen from the previous step.
struct TFish
{
    std::uint8_t HDir[2];
    std::uint8_t VDir[2];
    std::int32_t X[2];
    std::int32_t Y[2];
};

inline constexpr int kStepX = 10;
inline constexpr int kStepY = 5;
inline constexpr int kMarginY = 10;
inline constexpr double kTurnThreshold = 0.8;

// Draws a new heading: direction (integer below 2), then attitude (below 8).
void ChooseHeading(TFish& fish, RandomSource& random);

// Heading, then X below the aquarium's width and Y below its height (no clamp);
// then the previous pair is set equal to the current one.
void PlaceAtRandom(TFish& fish, RandomSource& random);

// Copy current to previous, perhaps turn (real > 0.8), move, wrap X, clamp Y.
void Step(TFish& fish, RandomSource& random);

// 1 to 6 for the codes the rules produce; any direction other than left counts
// as right.
int SpriteNumber(std::uint8_t hdir, std::uint8_t vdir);
