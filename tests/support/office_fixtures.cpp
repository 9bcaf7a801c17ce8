/*
 * Runs the Python fixture script on the first call, into a scratch directory, and hands later
 * callers the same result, a failed run of the script included.
 */
#include "support/office_fixtures.h"

#include <memory>

#include "support/files.h"
#include "support/process.h"

namespace ce::test {

const OfficeFixtures& officeFixtures() {
    // Declared before fixtures, whose initialiser writes into it; the folder lasts until the
    // process ends.
    static const std::unique_ptr<ScratchDirectory> folder = std::make_unique<ScratchDirectory>();
    static const OfficeFixtures fixtures = [] {
        const ProcessResult run = runProcess(
            {CE_FIXTURE_PYTHON, CE_SOURCE_DIR "/tests/office_fixtures.py", folder->path()});
        if (run.exitStatus != 0) {
            return OfficeFixtures{{},
                                  "tests/office_fixtures.py failed; it needs python3-openpyxl, "
                                  "python3-odf and python3-docx:\n" +
                                      run.err};
        }
        return OfficeFixtures{folder->path(), ""};
    }();
    return fixtures;
}

}  // namespace ce::test
