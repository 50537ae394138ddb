#pragma once

// A second independent reading, by PIL (python3-pil), of bitmaps the loader
// has accepted; PIL also reads RLE data, which stb does not. The files are
// read in one run of a Python with PIL. The loaded picture must show PIL's
// pixels wherever PIL reads the file, with the loader's transparency rule
// applied to them, except where the two knowingly differ (PilOracle.cpp
// lists each case and its reason).

#include "OracleVerdict.h"
#include "PythonWithPil.h"
#include "TBitmap.h"

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

struct PilReading
{
    bool Read = false;
    std::string Refusal; // PIL's exception when not read
    int Width = 0;
    int Height = 0;
    std::string Mode;   // PIL's image mode: "P", "L", "1", "RGB", "RGBA"
    QByteArray Rgb;     // 3 bytes a pixel, top row first
    QByteArray Indices; // a byte a pixel for "P", "L" and "1"; else empty
};

// PIL's reading of each file; empty when Python could not be run.
std::vector<PilReading> ReadWithPil(const QString& python, const std::vector<QByteArray>& files);

// `loaded` holds what TBitmap made of `bytes`.
OracleVerdict CompareWithPil(const QByteArray& bytes, const TBitmap& loaded, const PilReading& pil);
