#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "system/read_ahead.h"

namespace ce {

struct ReadAhead::State {
    explicit State(Make m) : make(std::move(m)), worker([this] { run(); }) {}

    void run() {
        for (;;) {
            std::string piece;
            {
                const std::lock_guard lock(mutex);
                if (!rooms.empty()) {
                    piece = std::move(rooms.back());
                    rooms.pop_back();
                }
            }
            bool more = false;
            std::exception_ptr thrown;
            try {
                more = make(piece);
            } catch (...) {
                thrown = std::current_exception();
            }
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return ready.size() < mostReady || stopped; });
            if (stopped) {
                return;
            }
            ready.push_back(std::move(piece));
            ended = !more;
            failure = thrown;
            changed.notify_all();
            if (ended) {
                return;
            }
        }
    }

    // A few pieces made ahead ride out the moments when the caller goes faster than the
    // making, in little memory.
    static constexpr std::size_t mostReady = 4;

    Make make;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> ready;   // made, not yet taken
    std::vector<std::string> rooms;  // pieces the caller gave back, to make pieces in
    bool ended = false;              // whether the last piece is made
    bool given = false;              // whether the caller has had the last piece
    bool stopped = false;
    std::exception_ptr failure;  // what make threw, for the caller after the last piece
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
    piece.clear();
    if (state_->given) {
        return false;
    }
    state_->changed.wait(lock, [this] { return !state_->ready.empty(); });
    state_->rooms.push_back(std::move(piece));
    piece = std::move(state_->ready.front());
    state_->ready.pop_front();
    state_->given = state_->ended && state_->ready.empty();
    state_->changed.notify_all();
    if (state_->given && state_->failure) {
        piece.clear();
        std::rethrow_exception(std::exchange(state_->failure, nullptr));
    }
    return !state_->given;
}

}  // namespace ce
