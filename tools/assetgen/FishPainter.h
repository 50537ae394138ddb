#pragma once

#include <QPainterPath>

class QPainter;

namespace assetgen {

// The red fish of the sprites and of the icon. Fish space: facing right, nose at x = +15,
// tail tips at x = -15, back up (negative y), one unit is one pixel of the level sprite.
class FishPainter
{
public:
    enum class Detail { Sprite, Icon };

    // Everything the fish covers, for fitting it into a picture.
    static QPainterPath silhouette();
    static void paint(QPainter& painter, Detail detail);
};

} // namespace assetgen
