#pragma once

// The pause between two steps of a swim run: outer passes of an inner loop of
// empty iterations, run on the calling thread. The compiler may neither drop
// nor collapse the iterations: each one stays a counted loop step.
struct PauseCounts
{
    long Outer;
    long Inner;
};

inline constexpr PauseCounts kSwimPause{10'000, 10'000};

void BusyPause(PauseCounts counts);
