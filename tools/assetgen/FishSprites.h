#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace assetgen {

// Everything outside the fish; the program makes exactly this colour transparent.
inline constexpr QRgb kSpriteBackground = 0xffffffff;

struct FishSpritePose
{
    QString fileName;
    int width;
    int height;
    double noseUpDegrees;
    bool facingLeft;
};

// red1..red3 swim left (rising, level, sinking), red4..red6 swim right.
const std::vector<FishSpritePose>& fishSprites();

// The fish on the background colour, hard-edged so no light fringe shows on the water.
QImage drawFishSprite(const FishSpritePose& pose);

} // namespace assetgen
