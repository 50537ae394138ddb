#include "BusyPause.h"

void BusyPause(PauseCounts counts)
{
    for (long pass = 0; pass < counts.outer; ++pass) {
        for (long i = 0; i < counts.inner; ++i) {
            // An empty statement the optimiser must keep: the counter stays
            // in a register and every iteration is really performed.
            asm volatile("" : "+r"(i));
        }
    }
}
