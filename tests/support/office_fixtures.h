// The Office files of the tests, written once a process by Debian's python3 with its libraries
// for the formats (python3-openpyxl, python3-odf, python3-docx): tests/office_fixtures.py.
#pragma once

#include <filesystem>
#include <string>

namespace ce::test {

struct OfficeFixtures {
    std::filesystem::path folder;  // empty when they could not be written
    std::string failure;           // then why
};

// The folder of the fixtures, removed at the end of the process.
const OfficeFixtures& officeFixtures();

}  // namespace ce::test
