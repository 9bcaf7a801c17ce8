#include "system/piece_stage.h"

#include <gtest/gtest.h>

#include <string>

namespace ce {
namespace {

// Whatever the pace of each side, the pieces handed to a stage are taken whole and in order,
// the caller gets its piece back empty to fill again, and the stage is done with every piece
// once finish returns, or once it is gone.
TEST(PieceStage, TakesEveryPieceInOrder) {
    for (const bool byFinish : {true, false}) {
        SCOPED_TRACE(byFinish ? "finished" : "destroyed");
        std::u32string taken;
        std::u32string handed;
        {
            PieceStage stage([&](std::u32string_view piece) { taken += piece; });
            std::u32string piece;
            for (int i = 0; i < 2000; ++i) {
                piece.assign(static_cast<std::size_t>(i % 37),
                             static_cast<char32_t>(U'א' + i % 27));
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

}  // namespace
}  // namespace ce
