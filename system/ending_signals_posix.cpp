#include "system/ending_signals_posix.h"

#include <unistd.h>

namespace ce {

sigset_t endingSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : endingSignals) {
        sigaddset(&set, signalNumber);
    }
    sigaddset(&set, SIGCONT);
    return set;
}

void catchEndingSignals(void (*handler)(int), SavedSignalActions* saved) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = endingSignalSet();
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
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    for (const int other : endingSignals) {
        struct sigaction now {};
        if (sigaction(other, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) {
            sigaction(other, &defaultAction, nullptr);
        }
    }
    // The signal is held back while its handler runs: raised, it waits until it is let
    // through, and then its default action ends the process.
    raise(signalNumber);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    // Not reached: the default action of every ending signal ends the process.
    _exit(128 + signalNumber);
}

}  // namespace ce
