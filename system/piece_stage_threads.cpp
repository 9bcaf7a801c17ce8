/*
 * Runs take on one worker thread, fed through a queue that hand fills and run empties in order.
 * One mutex guards the queue, the emptied strings and the flags that both sides read, and one
 * condition variable tells either side of a change. Strings circulate: hand gives a full one in
 * and gets an emptied one back if there is one. What take throws reaches the caller through
 * failure, which hand or finish rethrows.
 */
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "system/piece_stage.h"

namespace ce {

template <typename Char>
struct BasicPieceStage<Char>::State {
    State(Take t, std::size_t waiting)
        : take(std::move(t)), mostWaiting(waiting), worker([this] { run(); }) {}

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return !waiting.empty() || ended; });
            // Empty after the wait means that ended is set; pieces still queued at that point are
            // dealt with first.
            if (waiting.empty()) {
                return;
            }
            std::basic_string<Char> piece = std::move(waiting.front());
            waiting.pop_front();
            // The piece has left the queue but is not done, so finish and the destructor wait for
            // this flag as well.
            taking = true;
            lock.unlock();
            // After a throw, the pieces left are not taken: the caller is told at once.
            if (!failed) {
                try {
                    take(piece);
                } catch (...) {
                    // The lock is not held here, so the exception goes into the worker's own field
                    // and moves to failure under the lock.
                    thrown = std::current_exception();
                }
            }
            piece.clear();
            lock.lock();
            if (thrown) {
                failure = std::exchange(thrown, nullptr);
                failed = true;
            }
            rooms.push_back(std::move(piece));
            taking = false;
            changed.notify_all();
        }
    }

    Take take;
    const std::size_t mostWaiting;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::basic_string<Char>> waiting;  // handed, not yet taken
    std::vector<std::basic_string<Char>>
        rooms;  // pieces taken, emptied, for the caller to fill again
    bool taking = false;
    bool ended = false;
    std::exception_ptr failure;  // what take threw, for the caller
    std::exception_ptr thrown;   // the worker's own, until it is the caller's
    bool failed = false;         // whether take threw: no piece is taken after
    std::thread worker;          // last: it starts once the rest is ready
};

// With a limit of 0 the wait in hand could never end, so at least one piece may wait.
template <typename Char>
BasicPieceStage<Char>::BasicPieceStage(Take take, std::size_t waiting)
    : state_(std::make_unique<State>(std::move(take), std::max<std::size_t>(waiting, 1))) {}

template <typename Char>
BasicPieceStage<Char>::~BasicPieceStage() {
    {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [this] { return state_->waiting.empty() && !state_->taking; });
    }
    {
        const std::lock_guard lock(state_->mutex);
        // Set under the mutex, so that the change cannot fall between the worker's check and its
        // sleep and be missed.
        state_->ended = true;
    }
    state_->changed.notify_all();
    state_->worker.join();
}

template <typename Char>
void BasicPieceStage<Char>::hand(std::basic_string<Char>& piece) {
    {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [this] { return state_->waiting.size() < state_->mostWaiting; });
        if (state_->failure) {
            std::rethrow_exception(std::exchange(state_->failure, nullptr));
        }
        state_->waiting.push_back(std::move(piece));
        // A moved-from string has unspecified content; this makes it empty even when rooms has
        // none to give.
        piece.clear();
        if (!state_->rooms.empty()) {
            piece = std::move(state_->rooms.back());
            state_->rooms.pop_back();
        }
    }
    state_->changed.notify_all();
}

template <typename Char>
void BasicPieceStage<Char>::finish() {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [this] { return state_->waiting.empty() && !state_->taking; });
    if (state_->failure) {
        std::rethrow_exception(std::exchange(state_->failure, nullptr));
    }
}

template class BasicPieceStage<char32_t>;
template class BasicPieceStage<char>;

}  // namespace ce
