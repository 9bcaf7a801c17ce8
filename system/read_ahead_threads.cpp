#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "system/read_ahead.h"

namespace ce {

struct ReadAhead::State {
    explicit State(Make m) : make(std::move(m)), worker([this] { run(); }) {}

    void run() {
        std::string piece;
        for (;;) {
            bool more = false;
            std::exception_ptr thrown;
            try {
                more = make(piece);
            } catch (...) {
                thrown = std::current_exception();
            }
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return !full || stopped; });
            if (stopped) {
                return;
            }
            // The caller's room comes back in exchange.
            std::swap(ready, piece);
            full = true;
            last = !more;
            failure = thrown;
            changed.notify_all();
            if (last) {
                return;
            }
            lock.unlock();
            piece.clear();
        }
    }

    Make make;
    std::mutex mutex;
    std::condition_variable changed;
    std::string ready;  // made, while full
    bool full = false;
    bool last = false;   // whether the piece made is the last
    bool given = false;  // whether the caller has had the last piece
    bool stopped = false;
    std::exception_ptr failure;  // what make threw, for the caller
    std::thread worker;          // last: it starts once the rest is ready
};

ReadAhead::ReadAhead(Make make) : state_(std::make_unique<State>(std::move(make))) {}

ReadAhead::~ReadAhead() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopped = true;
    }
    state_->changed.notify_all();
    state_->worker.join();
}

bool ReadAhead::next(std::string& piece) {
    std::unique_lock lock(state_->mutex);
    if (state_->given) {
        piece.clear();
        return false;
    }
    state_->changed.wait(lock, [this] { return state_->full; });
    piece.clear();
    std::swap(piece, state_->ready);
    state_->full = false;
    state_->given = state_->last;
    state_->changed.notify_all();
    if (state_->failure) {
        std::rethrow_exception(std::exchange(state_->failure, nullptr));
    }
    return !state_->last;
}

}  // namespace ce
