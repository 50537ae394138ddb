#pragma once

#include <cstdint>

// The two kinds of random draw a caller makes: an integer below a bound and a
// real in [0, 1). The process's generator (PlatformRandom.h) is one; tests
// script every draw through a subclass of their own.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    // A uniform integer in 0 .. n - 1, for n >= 1.
    virtual std::int32_t IntBelow(std::int32_t n) = 0;

    // A uniform real in [0, 1).
    virtual double Real() = 0;
};
