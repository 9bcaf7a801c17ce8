// The catchable signals that end a process, and handlers that clean up before the process
// ends by the same signal. Shared by the disk layer and the key wait.
#pragma once

#include <signal.h>

#include <iterator>

namespace ce {

inline constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// What the ending signals did before catchEndingSignals.
struct SavedSignalActions {
    struct sigaction actions[std::size(endingSignals)];
};

// The ending signals, and SIGCONT, whose handler (the key wait's) would undo a cleanup.
sigset_t endingSignalSet();

// Sets handler for every ending signal that the process does not ignore: one ignored, as
// under nohup, stays ignored. While the handler runs, every ending signal is held back, so
// that a second one, the same or another, cannot end the process before the cleanup is
// done. The handler makes only async-signal-safe calls and then calls endBySignal. saved,
// when given, gets the previous actions.
void catchEndingSignals(void (*handler)(int), SavedSignalActions* saved = nullptr);

// Puts back the actions that catchEndingSignals saved.
void restoreEndingSignals(const SavedSignalActions& saved);

// From a handler set by catchEndingSignals: puts back the default action of every ending
// signal the process catches and ends the process by signalNumber.
[[noreturn]] void endBySignal(int signalNumber);

}  // namespace ce
