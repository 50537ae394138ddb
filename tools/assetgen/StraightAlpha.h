#pragma once

#include <QImage>

namespace assetgen {

// A premultiplied channel value (0..alpha) as its straight value (0..255):
// value * 255 / alpha rounded to the nearest integer, an exact half upwards;
// 0 where alpha is 0. Plain integer arithmetic, so the result is the same on
// every processor (Qt's own conversion picks a vector routine by processor,
// and those round exact halves differently).
int straightChannel(int value, int alpha);

// A premultiplied picture (Format_ARGB32_Premultiplied) with straight alpha
// (Format_ARGB32), every pixel through straightChannel.
QImage straightAlpha(const QImage& premultiplied);

} // namespace assetgen
