// A stage of work beside the caller's: the pieces of a text handed to it are taken, in order,
// by take, on a thread of its own, while the caller goes on with the next piece. Where the
// build has no threads (the browser page's), take runs at once, in the caller's.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ce {

class PieceStage {
  public:
    using Take = std::function<void(std::u32string_view piece)>;

    explicit PieceStage(Take take);
    PieceStage(const PieceStage&) = delete;
    PieceStage& operator=(const PieceStage&) = delete;
    // Waits until every piece handed is taken.
    ~PieceStage();

    // Hands on what piece holds. piece is left empty, with the room of a piece taken before, so
    // that the caller fills it again without growing it.
    void hand(std::u32string& piece);

    // Waits until every piece handed is taken.
    void finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace ce
