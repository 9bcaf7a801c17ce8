/*
 * Makes each piece inside next, on the caller's thread and in the string passed in. Once make
 * returns false or throws, ended keeps it from being called again.
 */
#include <utility>

#include "system/read_ahead.h"

namespace ce {

struct ReadAhead::State {
    Make make;
    bool ended = false;
};

ReadAhead::ReadAhead(Make make) : state_(std::make_unique<State>(State{std::move(make)})) {}

ReadAhead::~ReadAhead() = default;

bool ReadAhead::next(std::string& piece) {
    piece.clear();
    if (state_->ended) {
        return false;
    }
    state_->ended = true;  // and so it stays when make throws
    state_->ended = !state_->make(piece);
    return !state_->ended;
}

}  // namespace ce
