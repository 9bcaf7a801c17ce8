/*
 * Checks loadFile on regular files, on paths that cannot be read and on the endless /dev/zero. A
 * call takes a byte limit and optionally a callback that sees the bytes read so far and answers
 * how many are enough. The outcome is spread over bytes, failure, tooLarge and whole, so the tests
 * look at several of them together.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/files.h"
#include "system/file_loader.h"
#include "system/platform.h"

namespace ce {
namespace {

std::string text(const LoadedFile& loaded) {
    return {loaded.bytes.begin(), loaded.bytes.end()};
}

TEST(FileLoader, RegularFileUpToTheLimitIsReadWholeAndALargerOneIsRefused) {
    const test::ScratchDirectory dir;
    test::writeFile(dir / "ten.bin", "0123456789");
    // The limit is inclusive: ten bytes pass with a limit of 10 and are refused with 9, and a
    // refused file gives no bytes.
    const struct {
        std::uint64_t limit;
        std::string bytes;
        std::string failure;
    } cases[] = {
        {10, "0123456789", ""},
        {100, "0123456789", ""},
        {9, "", "larger than 9 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        // Nothing of a regular file is cut by enough: its length is known before reading.
        const LoadedFile loaded =
            loadFile((dir / "ten.bin").string(), c.limit, [](auto) { return 1; });
        EXPECT_EQ(text(loaded), c.bytes);
        EXPECT_EQ(loaded.failure, c.failure);
        EXPECT_EQ(loaded.tooLarge, !c.failure.empty());
        // This holds for the refused file too: whole turns false when the callback cuts the
        // reading, not when the limit refuses a file.
        EXPECT_TRUE(loaded.whole);
    }
}

TEST(FileLoader, UnreadablePathsSayWhy) {
    const test::ScratchDirectory dir;
    EXPECT_EQ(loadFile((dir / "absent").string(), 10).failure, "No such file or directory");
    EXPECT_EQ(loadFile(dir.path().string(), 10).failure, "Is a directory");
}

TEST(FileLoader, EndlessStreamEndsAtTheLimitOrWhereEnoughSays) {
    if (windowsPaths) {
        GTEST_SKIP() << "uses /dev/zero";
    }
    const LoadedFile endless = loadFile("/dev/zero", 100'000);
    EXPECT_EQ(endless.failure, "larger than 100000 bytes");
    EXPECT_TRUE(endless.tooLarge);

    std::uint64_t calls = 0;
    const LoadedFile cut = loadFile("/dev/zero", 1'000'000, [&](auto bytes) {
        ++calls;
        return bytes.size() >= 8 ? 100 : 1'000'001;
    });
    // Stopping where the callback says is a success, told apart from a complete read only by
    // whole.
    EXPECT_EQ(cut.failure, "");
    EXPECT_FALSE(cut.whole);
    EXPECT_GE(cut.bytes.size(), 100u);
    EXPECT_LT(cut.bytes.size(), 1'000'000u);
    EXPECT_EQ(calls, 1u);
}

}  // namespace
}  // namespace ce
