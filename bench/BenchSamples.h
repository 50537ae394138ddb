#pragma once

// Order statistics of a set of timings.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

struct Summary
{
    double median = 0;
    double p90 = 0;
    double p99 = 0;
    double mean = 0;
    double min = 0;
    double max = 0;
};

// The value below which the fraction `q` of the sorted samples lie (nearest
// rank, interpolated between neighbours).
inline double Quantile(const std::vector<double>& sorted, double q)
{
    if (sorted.empty())
        return 0;
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    const auto above = std::min(below + 1, sorted.size() - 1);
    const double part = at - static_cast<double>(below);
    return sorted[below] + (sorted[above] - sorted[below]) * part;
}

inline Summary Summarize(std::vector<double> samples)
{
    Summary s;
    if (samples.empty())
        return s;
    std::sort(samples.begin(), samples.end());
    s.median = Quantile(samples, 0.5);
    s.p90 = Quantile(samples, 0.9);
    s.p99 = Quantile(samples, 0.99);
    s.mean =
        std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
    s.min = samples.front();
    s.max = samples.back();
    return s;
}
