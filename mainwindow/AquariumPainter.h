#pragma once

// Drawing of the aquarium on its canvas: the water, and each move of the fish
// as the erase of the previous sprite's box and the draw of the current
// sprite.

#include "FishModel.h"
#include "SystemColors.h"
#include "TBitmap.h"

#include <QColor>
#include <QSize>
#include <array>
#include <memory>

class TCanvas;

// Sprites indexed by sprite number 1 to 6, each owned by its entry; entry 0
// is unused. Null or empty entries draw nothing.
using TFishImages = std::array<std::unique_ptr<TBitmap>, 7>;

inline const QColor kWaterColor{SystemColors::kSkyBlue};

// Fills the rectangle from (0, 0) to `corner` with water colour. Any corner
// of at least the aquarium's size fills the whole aquarium.
void FillWater(TCanvas& canvas, QSize corner);

// Erases the previous sprite's box around the previous position, then draws
// the current sprite around the current position: two changes of the canvas,
// which its owner shows together.
void DrawFishMove(TCanvas& canvas, const TFish& fish, const TFishImages& images);
