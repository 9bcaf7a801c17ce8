// Writes the largest list a workbook can hold, 65535 contracts of a name and a data line,
// twice: as Excel saves it (list.xlsx: the text in shared strings, UTF-8, one row a contract)
// and as the UCS-2 big-endian list contract-check --fix writes of it (list.txt).
//
//   generate-workbook FOLDER
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/ucs2.h"
#include "support/zip_writer.h"
#include "system/text_conversion.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate-workbook FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    constexpr int contracts = 65535;
    std::string rows;
    std::string strings;
    std::u16string text;
    for (int i = 0; i < contracts; ++i) {
        const std::string n = std::to_string(i + 1);
        const std::string number = std::to_string(1000000 + i).substr(1);
        const std::string name = "כהן משה " + n;
        const std::string data = "4821-0" + number + " ש&quot;ח";
        strings += "<si><t>" + name + "</t></si><si><t>" + data + "</t></si>";
        rows += "<row r=\"" + n + "\" spans=\"1:2\"><c r=\"A" + n + "\" t=\"s\"><v>" +
                std::to_string(2 * i) + "</v></c><c r=\"B" + n + "\" t=\"s\"><v>" +
                std::to_string(2 * i + 1) + "</v></c></row>";
        text += ce::utf16FromUtf8(name) + u"\r\n" + ce::utf16FromUtf8("4821-0" + number + " ש\"ח") +
                u"\r\n";
    }
    const std::string sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet><sheetData>" +
        rows + "</sheetData></worksheet>";
    const std::string shared =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<sst count=\"" +
        std::to_string(2 * contracts) + "\">" + strings + "</sst>";
    ce::test::writeFile(folder / "list.xlsx",
                        ce::test::zipOf(ce::test::workbookEntries(sheet, shared)));
    ce::test::writeFile(folder / "list.txt", ce::test::ucs2File(text));
    return 0;
}
