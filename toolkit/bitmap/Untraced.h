#pragma once

// Marks a per-pixel loop that a fuzzing build compiles without libFuzzer's
// coverage and comparison tracing: such a loop holds no decision worth
// steering by, and traced it costs most of a run's time. Everywhere else it
// changes nothing.

#if defined(__clang__)
#define AQUARIUM_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define AQUARIUM_UNTRACED
#endif
