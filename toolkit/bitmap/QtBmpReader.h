#pragma once

// Uncompressed pixels of 1, 4, 8 and 24 bits, decoded by Qt's BMP reader
// behind a plain 40-byte header and a palette of 4-byte entries, written in
// place of the file's own: a form of the file that Qt's reader reads as
// every other reader does, whatever header the file has (Qt's refuses the
// 52- and 56-byte ones). A file that ends inside its last row's padding is
// read with zeros in its place, where Qt's reader would leave that row as
// whatever memory held.

#include "BmpLayout.h"

#include <QByteArray>
#include <QImage>

// Format_Mono, Format_Indexed8 or Format_RGB32, as Qt's reader makes it.
QImage DecodeWithQt(const QByteArray& bytes, const BmpLayout& layout);
