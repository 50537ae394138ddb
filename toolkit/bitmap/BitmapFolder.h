#pragma once

// The folder a set of pictures is loaded from together (the six sprites):
// opened once, so that every name is looked up in the same folder, and with
// one pixel budget for all its pictures.

#include "BmpFileLoader.h"
#include "RegularFile.h"

struct BitmapFolder
{
    OpenedFolder Files; // the current folder when made
    PixelBudget Budget;
};
