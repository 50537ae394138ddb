#pragma once

// RLE8 and RLE4 data decoded into a picture of 8 bits a pixel, as Qt's
// reader, PIL and ImageMagick read it: a run that reaches past the end of
// its row is cut there, and a move may land on the row's end; an absolute
// run of odd length is padded to a 16-bit word, and the end-of-bitmap code
// ends the data, whatever follows it. Pixels the data does not reach (moves,
// early ends of line or of the data) keep index 0, the first palette colour.
// Refuses (EInvalidGraphic) data that moves outside the picture (readers
// disagree on where such data goes) or ends inside a run.
//
// Own code rather than Qt's reader (6.4 and 6.8 alike), which leaves the
// pixels that the data does not reach as whatever memory held, moves a run
// that leaves the picture onto its last column or row, and loads data that
// ends inside a run as if the file went on.

#include "BmpLayout.h"

#include <QByteArray>
#include <QImage>

QImage DecodeRle(const QByteArray& bytes, const BmpLayout& layout);
