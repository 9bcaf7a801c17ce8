#include "system/finish_once_replaced.h"

#include <atomic>

namespace ce {

namespace {

// Read by a signal handler, or on Windows by the console's handler thread.
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> finishOnceReplaced{false};
std::atomic<bool> newFileInPlace{false};

}  // namespace

FinishOnceReplaced::FinishOnceReplaced() {
    newFileInPlace = false;
    finishOnceReplaced = true;
}

FinishOnceReplaced::~FinishOnceReplaced() {
    finishOnceReplaced = false;
    newFileInPlace = false;
}

namespace finishing {

void noteReplaced() {
    newFileInPlace = true;
}

bool runGoesOn() {
    return finishOnceReplaced && newFileInPlace;
}

}  // namespace finishing

}  // namespace ce
