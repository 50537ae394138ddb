#pragma once

#include <cstdint>

// The two kinds of random draw the fish rules make. The program uses
// ClockSeededRandom; tests script every draw through their own subclass.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    // A uniform integer in 0 .. n - 1, for n >= 1.
    virtual std::int32_t IntBelow(std::int32_t n) = 0;

    // A uniform real in [0, 1).
    virtual double Real() = 0;
};
