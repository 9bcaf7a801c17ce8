#include "system/piece_stage.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ce
