// The busy pause against the cheapest counted loop the compiler must keep,
// both built with the same flags: the time per iteration should match, and
// stay the same from 10^5 to 10^8 iterations (the program's pause is 10^8).

#include "BusyPause.h"

#include <benchmark/benchmark.h>

namespace {

// A counted loop whose only work is counting: the barrier on the counter
// stops the compiler from deleting the loop, computing its end at once or
// merging iterations, so each iteration stays one increment, one compare and
// one branch. Kept out of line so that it is called like BusyPause.
[[gnu::noinline]] void CountedLoop(long count)
{
    for (long i = 0; i < count; ++i)
        benchmark::DoNotOptimize(i);
}

void BM_BusyPause(benchmark::State& state)
{
    const long count = state.range(0);
    // One pass of `count` iterations, or the program's own pause for 10^8.
    const PauseCounts counts =
        count == kSwimPause.Outer * kSwimPause.Inner ? kSwimPause : PauseCounts{1, count};
    for (auto _ : state)
        BusyPause(counts);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_CountedLoop(benchmark::State& state)
{
    const long count = state.range(0);
    for (auto _ : state)
        CountedLoop(count);
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(BM_BusyPause)
    ->RangeMultiplier(10)
    ->Range(100'000, 100'000'000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountedLoop)
    ->RangeMultiplier(10)
    ->Range(100'000, 100'000'000)
    ->Unit(benchmark::kMicrosecond);
