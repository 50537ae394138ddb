/*
 * Draws integers and reals from one engine, so either kind of draw advances the same sequence.
 */
#include "ClockSeededRandom.h"

#include <chrono>

std::int32_t ClockSeededRandom::IntBelow(std::int32_t n)
{
    return std::uniform_int_distribution<std::int32_t>(0, n - 1)(engine_);
}

double ClockSeededRandom::Real()
{
    // 53 random bits scaled into [0, 1); generate_canonical may round to 1.0.
    const std::uint64_t high = engine_() >> 5;
    const std::uint64_t low = engine_() >> 6;
    // The 27 high bits above the 26 low ones make 53.
    return static_cast<double>((high << 26) | low) * 0x1.0p-53;
}

void ClockSeededRandom::SeedFromClock()
{
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    // Folds the upper half in before the cast drops it.
    engine_.seed(static_cast<std::uint32_t>(ticks ^ (ticks >> 32)));
}
