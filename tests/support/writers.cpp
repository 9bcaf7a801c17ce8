/*
 * Describes how three tools replace a file, as data a test can drive. Each Writer holds the files
 * to lay out first, a lambda that runs the tool in this process on a given directory, and lambdas
 * that give the exact text expected for an outcome. One generated list feeds all three: as UCS-2
 * for the encoder, as the model's contracts file for the dump and as UTF-8 for the check. The
 * files of before must be written to the same directory that run is given, since the lambdas build
 * their paths from it.
 */
#include "support/writers.h"

#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <sstream>

#include "app/contract_encoder.h"
#include "check/contract_check.h"
#include "dump/contract_dump.h"
#include "support/files.h"
#include "support/list_generator.h"
#include "support/model.h"
#include "support/ucs2.h"
#include "system/text_conversion.h"

namespace ce::test {

namespace {

namespace fs = std::filesystem;

std::string in(const fs::path& directory, const std::string& name) {
    return (directory / name).string();
}

// Runs a tool's entry point with args, as its main does.
template <typename Entry>
WriterRun runTool(const Entry& entry, std::vector<std::string> args) {
    // These pointers lead into the strings of args, which the function holds by value, so they
    // stay valid through the call as long as args is not changed after this loop.
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    // Catches what the tool prints as its normal output, which is then dropped; only the error
    // text goes into the result.
    std::ostringstream out;
    std::ostringstream err;
    const int status = entry(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, err.str()};
}

// contract-dump as started from a command prompt, not in a window of its own.
int runDumpFromAPrompt(int argc, const char* const argv[], std::ostream& out, std::ostream& err) {
    return runDump(argc, argv, out, err);
}

}  // namespace

std::vector<Writer> replacingWriters(int contracts, int dataLines) {
    // textOf takes off the byte-order mark, leaving plain characters that are encoded anew for
    // each tool below. value() throws if the generated bytes lack the mark or have an odd length.
    const std::u16string list = textOf(bench::generateList(contracts, dataLines)).value();
    const std::string contractsFile = modelContractsFile(list).value();
    // cannotRead is left empty here and in the check. Calling an empty std::function throws
    // std::bad_function_call, so a test must see whether it is set before using it.
    Writer encoder{
        .name = "contract-encoder list.txt",
        .target = "contracts.bin",
        .before = {{"list.txt", ucs2File(list)}, {"contracts.bin", "earlier contracts"}},
        .run =
            [](const fs::path& directory) {
                std::ostringstream printed;
                ContractEncoder encoder(printed);
                // No output path is passed: contracts.bin is expected beside the list, as the
                // messages below spell out.
                const int status = encoder.encodeFile(in(directory, "list.txt"));
                return WriterRun{status, printed.str()};
            },
        .printedDone =
            [](const fs::path& directory) {
                return " Out file name : " + in(directory, "contracts.bin") + "\n";
            },
        .cannotRead = {},
        .cannotWrite =
            [](const fs::path& directory, const std::string& reason) {
                // The line naming the output comes first even when writing fails, so this text
                // begins just as printedDone's does.
                const std::string path = in(directory, "contracts.bin");
                return " Out file name : " + path + "\n Could not write file " + path + ": " +
                       reason + "\n";
            },
    };
    Writer dump{
        .name = "contract-dump --ucs2 out.txt contracts.bin",
        .target = "out.txt",
        .before = {{"contracts.bin", contractsFile}, {"out.txt", "earlier list"}},
        .run =
            [](const fs::path& directory) {
                return runTool(runDumpFromAPrompt,
                               {"contract-dump", "--ucs2", in(directory, "out.txt"),
                                in(directory, "contracts.bin")});
            },
        .printedDone = [](const fs::path&) { return std::string(); },
        .cannotRead =
            [](const fs::path& directory, const std::string& reason) {
                return "contract-dump: cannot read " + in(directory, "contracts.bin") + ": " +
                       reason + "\n";
            },
        .cannotWrite =
            [](const fs::path& directory, const std::string& reason) {
                return "contract-dump: cannot write " + in(directory, "out.txt") + ": " + reason +
                       "\n";
            },
    };
    // In UTF-8, so that the repaired list, in UCS-2, differs from it.
    Writer check{
        .name = "contract-check list.txt --fix list.txt",
        .target = "list.txt",
        .before = {{"list.txt", utf8FromUtf16(list)}},
        .run =
            [](const fs::path& directory) {
                // This list is a path, not the characters above, which the lambda does not
                // capture. Passing it twice makes the tool write its repair over its own input.
                const std::string list = in(directory, "list.txt");
                return runTool([](int argc, const char* const argv[], std::ostream& out,
                                  std::ostream& err) { return runCheck(argc, argv, out, err); },
                               {"contract-check", list, "--fix", list});
            },
        .printedDone = [](const fs::path&) { return std::string(); },
        .cannotRead = {},
        .cannotWrite =
            [](const fs::path& directory, const std::string& reason) {
                return "contract-check: cannot write " + in(directory, "list.txt") + ": " + reason +
                       "\n";
            },
    };
    // dumpInPlace picks the dump by its position, so it must stay at index 1.
    return {encoder, dump, check};
}

Writer dumpInPlace(int contracts, int dataLines, const std::string& out) {
    // Only what differs from the ordinary dump is changed. The target is empty and no out.txt is
    // laid out, because no file in the directory is replaced; the input is the same, so cannotRead
    // still fits.
    Writer dump = replacingWriters(contracts, dataLines)[1];
    dump.name = "contract-dump --ucs2 " + out + " contracts.bin";
    dump.target = "";
    dump.before.erase("out.txt");
    // out is copied into the lambda, which outlives this call inside the Writer. The inner lambda
    // may use references, as it runs before the outer one returns.
    dump.run = [out](const fs::path& directory) {
        const auto run = [&] {
            return runTool(runDumpFromAPrompt,
                           {"contract-dump", "--ucs2", out, in(directory, "contracts.bin")});
        };
        if (out != "-") {
            return run();
        }
        // Text still in the buffer of std::cout has to go out before descriptor 1 is redirected,
        // or it would end up in /dev/null.
        std::cout.flush();
        // Keeps the real standard output on a second descriptor, from which it is put back after
        // the run. Redirecting the descriptor also covers writes that do not pass through
        // std::cout.
        const int saved = ::dup(1);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::dup2(null, 1);
        ::close(null);
        const WriterRun ran = run();
        ::dup2(saved, 1);
        ::close(saved);
        return ran;
    };
    // The expected message calls - standard output, while a path such as /dev/null appears as
    // given.
    const std::string shown = out == "-" ? "standard output" : out;
    dump.cannotWrite = [shown](const fs::path&, const std::string& reason) {
        return "contract-dump: cannot write " + shown + ": " + reason + "\n";
    };
    return dump;
}

void writeFiles(const fs::path& directory, const DirectoryFiles& files) {
    for (const auto& [name, bytes] : files) {
        writeFile(directory / name, bytes);
    }
}

}  // namespace ce::test
