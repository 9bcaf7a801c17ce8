// A run that says at its end what it left on the disk: once its new file has taken the old
// one's place, a Ctrl-C or an ending signal no longer stops it before it says so.
#pragma once

namespace ce {

// While one lives, a Ctrl-C (or Ctrl-Break) or a catchable ending signal that comes once a
// ReplacementFile has been renamed over its target, with no other one being written, is let
// pass: the run goes on and ends as it would have. One that comes before still removes the
// temporary file and ends the process, and the target stays as it was. Closing the console
// window ends the process either way.
class FinishOnceReplaced {
  public:
    FinishOnceReplaced();
    ~FinishOnceReplaced();
    FinishOnceReplaced(const FinishOnceReplaced&) = delete;
    FinishOnceReplaced& operator=(const FinishOnceReplaced&) = delete;
};

namespace finishing {

// From the disk layer, in one step with the rename that put a new file in place.
void noteReplaced();

// From the handlers of Ctrl-C and the ending signals, with no temporary file pending:
// whether the run goes on. Safe in a signal handler.
bool runGoesOn();

}  // namespace finishing

}  // namespace ce
