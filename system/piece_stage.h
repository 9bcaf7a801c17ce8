// A stage of work beside the caller's: the pieces of a text handed to it are taken, in order,
// by take, on a thread of its own, while the caller goes on with the next piece. Where the
// build has no threads (the browser page's), take runs at once, in the caller's.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ce {

template <typename Char>
class BasicPieceStage {
  public:
    using Take = std::function<void(std::basic_string_view<Char> piece)>;

    // At most waiting pieces wait to be taken while one is; hand waits for room. One keeps
    // both sides busy in the memory of three pieces; a few more ride out the moments when one
    // side or the other is slower, where pieces are small.
    explicit BasicPieceStage(Take take, std::size_t waiting = 1);
    BasicPieceStage(const BasicPieceStage&) = delete;
    BasicPieceStage& operator=(const BasicPieceStage&) = delete;
    // Waits until every piece handed is taken, or left.
    ~BasicPieceStage();

    // Hands on what piece holds. piece is left empty, with the room of a piece taken before, so
    // that the caller fills it again without growing it. What take threw (no memory for a
    // piece) is thrown here, or by finish, in the caller's thread; the pieces after it are
    // not taken.
    void hand(std::basic_string<Char>& piece);

    // Waits until every piece handed is taken; throws what take threw.
    void finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Of characters, and of bytes.
using PieceStage = BasicPieceStage<char32_t>;
using BytePieceStage = BasicPieceStage<char>;

extern template class BasicPieceStage<char32_t>;
extern template class BasicPieceStage<char>;

}  // namespace ce
