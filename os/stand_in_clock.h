// The native builds' way to run the program on a virtual clock: the tests' stand-in window
// hands its clock to os/posix, which clockMs then reads, and is told of every flushToDisk, so
// that a test knows when the note put its file on the disk. Without it clockMs is the system's
// monotonic clock. os/posix alone implements it: Windows programs always run on real time.
#pragma once

struct StandInClock {
    long long (*now)() = nullptr;       // the clock's milliseconds
    void (*flushed)() = nullptr;        // called at every flushToDisk, before the flush
};
// From now on, for the rest of the process.
void useStandInClock(StandInClock clock);
