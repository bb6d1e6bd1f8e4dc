// The interruptions of os/os.h natively: SIGINT, SIGTERM and SIGHUP.
#include <csignal>
#include <cstdlib>

#include "os/os.h"

namespace {

bool (*interruptionAsk)() = nullptr;
// The signal that ended the program or interrupted a write; 0 before any.
volatile std::sig_atomic_t caughtSignal = 0;

// Ctrl+C, the terminal's close or a kill: a write under way stops and removes its copy first.
void onSignal(int signal) {
    caughtSignal = signal;
    if (interruptionAsk()) return;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

// Here the writer's own end follows the signal handler's return, so `busy` is not waited on.
void catchInterruptions(bool (*askToStop)(), bool (*)()) {
    interruptionAsk = askToStop;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, onSignal);
}

void endAsInterrupted() {
    std::signal(caughtSignal, SIG_DFL);
    std::raise(caughtSignal);
    std::_Exit(128 + caughtSignal);
}
