#include <utility>

#include "system/piece_stage.h"

namespace ce {

struct PieceStage::State {
    Take take;
};

PieceStage::PieceStage(Take take) : state_(std::make_unique<State>(State{std::move(take)})) {}

PieceStage::~PieceStage() = default;

void PieceStage::hand(std::u32string& piece) {
    state_->take(piece);
    piece.clear();
}

void PieceStage::finish() {}

}  // namespace ce
