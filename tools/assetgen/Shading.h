#pragma once

namespace assetgen {

// 0 below edge0, 1 above edge1, and a smooth S-curve between.
double smoothstep(double edge0, double edge1, double x);

} // namespace assetgen
