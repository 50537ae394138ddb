/*
 * Keeps one process-wide generator and an optional replacement that takes over both drawing and
 * seeding while it is set.
 */
#include "PlatformRandom.h"

#include "ClockSeededRandom.h"

namespace {

ClockSeededRandom processRandom;
RandomSource* replacement = nullptr;
std::function<void()> replacementRandomize;

} // namespace

RandomSource& Random()
{
    return replacement ? *replacement : processRandom;
}

void Randomize()
{
    if (replacement) {
        if (replacementRandomize)
            replacementRandomize();
        return;
    }
    processRandom.SeedFromClock();
}

void ReplaceRandomForTesting(RandomSource* source, std::function<void()> onRandomize)
{
    // Only the pointer is kept, so the source must outlive its use here.
    replacement = source;
    replacementRandomize = std::move(onRandomize);
}
