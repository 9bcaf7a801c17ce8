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

// Sets handler for every ending signal that the process does not ignore: one ignored, as
// under nohup, stays ignored. The handler makes only async-signal-safe calls and then calls
// endBySignal. saved, when given, gets the previous actions.
void catchEndingSignals(void (*handler)(int), SavedSignalActions* saved = nullptr);

// Puts back the actions that catchEndingSignals saved.
void restoreEndingSignals(const SavedSignalActions& saved);

// From a handler set by catchEndingSignals: ends the process by signalNumber.
void endBySignal(int signalNumber);

}  // namespace ce
