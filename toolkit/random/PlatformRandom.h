#pragma once

#include "RandomSource.h"

#include <functional>

// The process's one generator, as the platform offers it: Random() to draw
// from, Randomize() to seed it.
RandomSource& Random();

// Seeds the process's generator from the clock; called once at start-up.
void Randomize();

// Lets a test script the draws: until called again with nullptr, Random()
// answers from `source` and Randomize() calls `onRandomize` instead.
void ReplaceRandomForTesting(RandomSource* source, std::function<void()> onRandomize = {});
