/*
 * Clamped cubic easing between two edges, which must differ to avoid dividing by zero.
 */
#include "Shading.h"

#include <algorithm>

namespace assetgen {

double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

} // namespace assetgen
