#include "system/ending_signals_posix.h"

namespace ce {

void catchEndingSignals(void (*handler)(int), SavedSignalActions* saved) {
    struct sigaction action {};
    action.sa_handler = handler;
    // The default action comes back as the handler starts, so that endBySignal can raise
    // the signal again from inside it.
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
        struct sigaction previous {};
        if (sigaction(endingSignals[i], nullptr, &previous) != 0) {
            continue;
        }
        if (saved) {
            saved->actions[i] = previous;
        }
        if (previous.sa_handler != SIG_IGN) {
            sigaction(endingSignals[i], &action, nullptr);
        }
    }
}

void restoreEndingSignals(const SavedSignalActions& saved) {
    for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
        sigaction(endingSignals[i], &saved.actions[i], nullptr);
    }
}

void endBySignal(int signalNumber) {
    raise(signalNumber);
}

}  // namespace ce
