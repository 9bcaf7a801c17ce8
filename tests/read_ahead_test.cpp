#include "system/read_ahead.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace ce {
namespace {

// Every piece comes whole and in order, the last one told as the last, and none after it;
// a stage given up before its last piece ends too, without waiting for the rest.
TEST(ReadAhead, HandsEveryPieceInOrderAndTheLastAsLast) {
    for (const int pieces : {1, 2, 500}) {
        SCOPED_TRACE(pieces);
        int made = 0;
        std::string expected;
        for (int i = 0; i < pieces; ++i) {
            expected +=
                std::string(static_cast<std::size_t>(i % 23), static_cast<char>('a' + i % 26));
        }
        ReadAhead stage([&](std::string& piece) {
            EXPECT_TRUE(piece.empty());
            piece.assign(static_cast<std::size_t>(made % 23), static_cast<char>('a' + made % 26));
            return ++made < pieces;
        });
        std::string read;
        std::string piece;
        int nexts = 1;
        while (stage.next(piece)) {
            read += piece;
            ++nexts;
        }
        read += piece;
        EXPECT_EQ(read, expected);
        EXPECT_EQ(nexts, pieces);
        EXPECT_FALSE(stage.next(piece));
        EXPECT_TRUE(piece.empty());
    }
    int made = 0;
    {
        ReadAhead endless([&](std::string& piece) {
            piece.assign(1, 'x');
            ++made;
            return true;
        });
        std::string piece;
        EXPECT_TRUE(endless.next(piece));
        EXPECT_EQ(piece, "x");
    }
    // A few pieces ahead at most, and no more once the stage is gone.
    EXPECT_LE(made, 8);
}

// What making a piece throws reaches the caller where that piece would, and ends the pieces.
TEST(ReadAhead, ThrowsWhatMakingAPieceThrewInItsPlace) {
    int made = 0;
    ReadAhead stage([&](std::string& piece) {
        if (++made == 3) {
            throw std::bad_alloc();
        }
        piece.assign(1, 'x');
        return true;
    });
    std::string piece;
    EXPECT_TRUE(stage.next(piece));
    EXPECT_TRUE(stage.next(piece));
    EXPECT_THROW(stage.next(piece), std::bad_alloc);
    EXPECT_FALSE(stage.next(piece));
    EXPECT_EQ(made, 3);
}

}  // namespace
}  // namespace ce
