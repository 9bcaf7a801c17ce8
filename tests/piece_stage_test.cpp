#include "system/piece_stage.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace ce {
namespace {

// Whatever the pace of each side, the pieces handed to a stage are taken whole and in order,
// the caller gets its piece back empty to fill again, and the stage is done with every piece
// once finish returns, or once it is gone: of characters, and of bytes.
template <typename Char>
void takesEveryPieceInOrder() {
    for (const bool byFinish : {true, false}) {
        SCOPED_TRACE(byFinish ? "finished" : "destroyed");
        std::basic_string<Char> taken;
        std::basic_string<Char> handed;
        {
            BasicPieceStage<Char> stage(
                [&](std::basic_string_view<Char> piece) { taken += piece; });
            std::basic_string<Char> piece;
            for (int i = 0; i < 2000; ++i) {
                piece.assign(static_cast<std::size_t>(i % 37), static_cast<Char>('a' + i % 26));
                handed += piece;
                stage.hand(piece);
                EXPECT_TRUE(piece.empty());
            }
            if (byFinish) {
                stage.finish();
                EXPECT_EQ(taken, handed);
            }
        }
        EXPECT_EQ(taken, handed);
    }
}

TEST(PieceStage, TakesEveryPieceInOrder) {
    takesEveryPieceInOrder<char32_t>();
    takesEveryPieceInOrder<char>();
}

// What taking a piece throws reaches the caller, at a later hand or at finish, and the pieces
// after it are not taken; a stage given up after a throw ends all the same.
TEST(PieceStage, ThrowsWhatTakingAPieceThrewInTheCallersThread) {
    for (const bool byFinish : {true, false}) {
        SCOPED_TRACE(byFinish ? "finished" : "destroyed");
        int taken = 0;
        bool thrown = false;
        {
            PieceStage stage([&](std::u32string_view) {
                if (++taken == 3) {
                    throw std::bad_alloc();
                }
            });
            std::u32string piece;
            try {
                for (int i = 0; i < 100; ++i) {
                    piece.assign(1, U'a');
                    stage.hand(piece);
                }
                if (byFinish) {
                    stage.finish();
                }
            } catch (const std::bad_alloc&) {
                thrown = true;
            }
        }
        EXPECT_EQ(taken, 3);
        EXPECT_TRUE(thrown || !byFinish);
    }
}

}  // namespace
}  // namespace ce
