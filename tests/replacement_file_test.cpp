// ReplacementFile on its own: what discard leaves, and how many may be open at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/files.h"
#include "system/disk.h"
#include "system/replacement_file.h"

namespace ce {
namespace {

// An array of single characters and not a string literal, so sizeof counts no terminating null.
const Code bytes[] = {'n', 'e', 'w'};

TEST(ReplacementFile, DiscardOnAnOpenFileRemovesTheTemporaryFileAndKeepsTheTarget) {
    const test::ScratchDirectory dir;
    const struct {
        const char* name;
        bool earlier;
    } cases[] = {{"ReplacingAFile", true}, {"CreatingOne", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share the directory, so what the first leaves must go before the second can
        // start without a target.
        std::filesystem::remove(dir / "contracts.bin");
        if (c.earlier) {
            test::writeFile(dir / "contracts.bin", "old");
        }
        ReplacementFile file;
        ASSERT_TRUE(file.open((dir / "contracts.bin").string()));
        ASSERT_TRUE(file.write(bytes, sizeof bytes));
        // Any listing other than the target alone shows that a temporary file exists, without
        // tying the test to its name.
        EXPECT_NE(test::listDirectory(dir.path()), c.earlier ? "contracts.bin" : "");

        file.discard();
        EXPECT_EQ(test::listDirectory(dir.path()), c.earlier ? "contracts.bin" : "");
        EXPECT_EQ(test::readFile(dir / "contracts.bin"),
                  c.earlier ? std::optional<std::string>("old") : std::nullopt);
        // Nothing is left to write or to commit.
        EXPECT_FALSE(file.write(bytes, sizeof bytes));
        // If commit still succeeded here, an abandoned write could replace the target.
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(test::listDirectory(dir.path()), c.earlier ? "contracts.bin" : "");
    }
}

TEST(ReplacementFile, AsManyAsThePendingLimitMayBeOpenAtOnceAndOneMoreFails) {
    const test::ScratchDirectory dir;
    // Held by pointer, so the vector can grow without copying or moving an open ReplacementFile.
    std::vector<std::unique_ptr<ReplacementFile>> files;
    for (std::size_t i = 0; i < disk::maxPendingTemporaries; ++i) {
        SCOPED_TRACE(i);
        files.push_back(std::make_unique<ReplacementFile>());
        ASSERT_TRUE(files.back()->open((dir / std::to_string(i)).string()));
    }
    const std::string oneMore = (dir / std::to_string(disk::maxPendingTemporaries)).string();
    ReplacementFile extra;
    EXPECT_FALSE(extra.open(oneMore));
    EXPECT_EQ(extra.failure(), "Too many open files");

    // A slot comes free once a file is committed.
    ASSERT_TRUE(files.front()->write(bytes, sizeof bytes));
    ASSERT_TRUE(files.front()->commit());
    // The object whose open failed is used again, so a refused open must leave it fit for another
    // try.
    EXPECT_TRUE(extra.open(oneMore));
    // Destroying the files that were not committed must remove their temporaries. The extra one is
    // still in scope and is discarded by hand, which leaves the committed target, 0, alone in the
    // directory.
    files.clear();
    extra.discard();
    EXPECT_EQ(test::listDirectory(dir.path()), "0");
}

}  // namespace
}  // namespace ce
