#pragma once

// The per-pixel writes of run-length decoding and the loop over its palette,
// kept apart from the decisions about the data (BmpFileLoader.cpp) so that a
// fuzzing build can trace the decisions alone.

#include <QList>
#include <QRgb>
#include <QtGlobal>

// Writes `count` pixels of an encoded run at `line`: the index `value` at 8
// bits a pixel, or at 4 bits its two halves in turn, high first.
void FillRun(uchar* line, qint64 count, uchar value, int bitCount);

// Writes the first `count` pixels stored at `stored`, one byte a pixel at 8
// bits, two (high half first) at 4 bits.
void CopyStored(uchar* line, const uchar* stored, qint64 count, int bitCount);

// The colours of `count` palette entries of `entryBytes` (3 or 4) bytes each,
// stored blue, green, red.
QList<QRgb> PaletteColours(const uchar* entries, qint64 count, qint64 entryBytes);
