// flushToDisk and clockMs of os/file_services.h on POSIX systems, and the stand-in's clock of
// os/stand_in_clock.h.
#include <unistd.h>

#include <chrono>

#include "os/file_services.h"
#include "os/stand_in_clock.h"

namespace {

StandInClock& standIn() {
    static StandInClock clock;
    return clock;
}

}  // namespace

void useStandInClock(StandInClock clock) { standIn() = clock; }

long long clockMs() {
    if (standIn().now) return standIn().now();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool flushToDisk(std::FILE* file) {
    if (standIn().flushed) standIn().flushed();
    return file && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}
