// The end of a console run embedded where no one could press a key (the browser page): the
// outcome, and no wait. The wait itself is the real executable's, tested in key_wait_test.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/console.h"
#include "support/files.h"

namespace ce {
namespace {

TEST(ConsoleRun, WithoutTheKeyWaitEndsWithItsOutcome) {
    const test::ScratchDirectory dir;
    // A list that is not there: the run fails before it writes anything.
    const std::string missing = (dir / "missing.txt").string();
    const char* const argv[] = {"contract-encoder", missing.c_str(), nullptr};
    std::istringstream noInput;
    std::ostringstream out;
    EXPECT_EQ(runConsole(2, argv, noInput, out, EndOfRun::noWait), 2);
    EXPECT_EQ(out.str(), " Encoding " + missing + "...\n Could not open file " + missing +
                             "\n Encoding failed\n\n");
}

}  // namespace
}  // namespace ce
