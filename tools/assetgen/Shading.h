#pragma once

#include <QColor>

namespace assetgen {

// Small colour helpers shared by the pictures.
double smoothstep(double edge0, double edge1, double x);
QColor withAlpha(QColor colour, int alpha);
QColor mix(const QColor& a, const QColor& b, double t);

} // namespace assetgen
