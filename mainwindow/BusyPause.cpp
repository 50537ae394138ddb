#include "BusyPause.h"

namespace {

// Makes the loop counter something the optimiser must keep: without it an
// empty loop may be dropped or replaced by its final count.
inline void KeepCounter(long& counter)
{
#if defined(__GNUC__) || defined(__clang__)
    // An empty statement that reads and writes the counter in a register:
    // no instruction, but every iteration stays a counted loop step.
    asm volatile("" : "+r"(counter));
#else
    // Compilers without GNU inline assembly (MSVC): the counter passes through
    // a volatile object, which the language requires to be accessed as
    // written; one store and one load an iteration.
    volatile long kept = counter;
    counter = kept;
#endif
}

} // namespace

void BusyPause(PauseCounts counts)
{
    for (long pass = 0; pass < counts.Outer; ++pass) {
        for (long i = 0; i < counts.Inner; ++i) {
            KeepCounter(i);
        }
    }
}
