#pragma once

#include "RandomSource.h"

#include <random>

// The engine behind the process's generator. It starts from a fixed seed, so
// that every start yields the same sequence until SeedFromClock() is called.
class ClockSeededRandom final : public RandomSource
{
public:
    static constexpr std::uint32_t kFixedSeed = 1;

    ClockSeededRandom() : engine_(kFixedSeed) {}

    std::int32_t IntBelow(std::int32_t n) override;
    double Real() override;

    void SeedFromClock();

private:
    std::mt19937 engine_;
};
