#include "ClockSeededRandom.h"
#include "FishModel.h"

#include <benchmark/benchmark.h>

// One step of the fish rule with the program's generator.
static void BM_FishStep(benchmark::State& state)
{
    ClockSeededRandom random;
    TFish fish{};
    PlaceAtRandom(fish, random);
    for (auto _ : state) {
        Step(fish, random);
        benchmark::DoNotOptimize(fish);
    }
}
BENCHMARK(BM_FishStep);

// Reference: the generator's draw alone, which every step makes once.
static void BM_RealDrawAlone(benchmark::State& state)
{
    ClockSeededRandom random;
    for (auto _ : state)
        benchmark::DoNotOptimize(random.Real());
}
BENCHMARK(BM_RealDrawAlone);
