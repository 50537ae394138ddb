#pragma once

// Finds the fish in a screenshot of the aquarium by matching the sprite files
// the program was given: a sprite's pixels in its transparent colour (its
// bottom-left pixel) must show water, all its others must be on the screen
// exactly, and nothing but water may lie outside it.

#include "Picture.h"

#include <filesystem>
#include <optional>
#include <vector>

inline constexpr Rgb kWater = MakeRgb(166, 202, 240);
inline constexpr int kAquariumWidth = 600;
inline constexpr int kAquariumHeight = 400;

struct Sprite
{
    int number = 0; // 1 to 6: 1-3 swim left, 4-6 right; up, level, down
    Picture picture;
    Rgb transparent = 0;

    bool Opaque(int x, int y) const { return picture.At(x, y) != transparent; }
};

// What a sprite number shows: the way the fish swims and how it tilts.
inline bool SwimsLeft(int sprite)
{
    return sprite <= 3;
}
inline int VerticalStep(int sprite) // -5 up, 0 level, +5 down
{
    return ((sprite - 1) % 3 - 1) * 5;
}

// Uncompressed Windows BMP, 1, 4, 8, 24 or 32 bits a pixel; throws otherwise.
Sprite ReadSprite(const std::filesystem::path& file, int number);

struct Fish
{
    int sprite = 0;
    int x = 0; // the sprite's centre in aquarium coordinates
    int y = 0;
    bool operator==(const Fish&) const = default;
};

struct AquariumLook
{
    int nonWater = 0;         // pixels of any colour but water
    Rect nonWaterBox;         // the box around them
    std::optional<Fish> fish; // when they are exactly one sprite
    bool AllWater() const { return nonWater == 0; }
    bool OneFish() const { return fish.has_value(); }
};

AquariumLook LookAt(const Picture& aquarium, const std::vector<Sprite>& sprites);
