/*
 * Runs take inside hand, on the caller's thread, so the waiting count is ignored and finish has
 * nothing to wait for. What take throws leaves hand directly, before piece is emptied.
 */
#include <utility>

#include "system/piece_stage.h"

namespace ce {

template <typename Char>
struct BasicPieceStage<Char>::State {
    Take take;
};

template <typename Char>
BasicPieceStage<Char>::BasicPieceStage(Take take, std::size_t)
    : state_(std::make_unique<State>(State{std::move(take)})) {}

template <typename Char>
BasicPieceStage<Char>::~BasicPieceStage() = default;

template <typename Char>
void BasicPieceStage<Char>::hand(std::basic_string<Char>& piece) {
    state_->take(piece);
    piece.clear();
}

template <typename Char>
void BasicPieceStage<Char>::finish() {}

template class BasicPieceStage<char32_t>;
template class BasicPieceStage<char>;

}  // namespace ce
