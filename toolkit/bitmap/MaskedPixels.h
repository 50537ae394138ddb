#pragma once

// Pixels of 16 and 32 bits decoded through their colour masks (the default
// 5-5-5 and 8-8-8 ones without BI_BITFIELDS).
//
// Each colour channel is a run of 0 to 32 bits of the pixel, named by its
// mask, and is widened to 8 bits to the full range (its largest value shows
// as 255): a channel of fewer than 8 bits has its bits repeated below
// themselves (5 bits abcde read as abcdeabc), a wider one keeps its top 8
// bits. That is how Qt 6.8's and ImageMagick's readers widen 5-, 6- and
// 8-bit channels, and how Qt 6.8's reads every width; each level lies
// within one of value * 255 / largest value.
//
// A picture that would show only its transparent colour (the bottom-left
// one) while its pixels differ in their colour bits, as they do where
// channels wider than 8 bits differ only below the 8 bits kept, is refused
// (EInvalidGraphic).
//
// Own code rather than Qt's reader, since Qt 6.4's widens a channel by
// shifting it (31 reads 248, not 255) and reads every channel wider than 8
// bits as 0, so that the two Qt versions would show the same file in
// different colours.

#include "BmpLayout.h"

#include <QByteArray>
#include <QImage>

// Format_RGB32.
QImage DecodeMasked(const QByteArray& bytes, const BmpLayout& layout);
