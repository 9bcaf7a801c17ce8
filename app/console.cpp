#include "app/console.h"

#include <string>

#include "app/contract_encoder.h"
#include "common/line_end.h"
#include "common/messages.h"
#include "system/console_text.h"
#include "system/key_wait.h"

namespace ce {

int runConsole(int argc, const char* const argv[], std::istream& in, std::ostream& out) {
    ContractEncoder encoder(out);
    std::string inputPath;
    if (argc >= 2) {
        inputPath = argv[1];
    } else {
        out << message::prompt << std::flush;
        readPath(in, inputPath);
    }
    out << shown(message::encoding(inputPath));
    lineEnd(out);

    const Status status = encoder.encodeFile(inputPath);
    out << (status > 0 ? message::failed : message::done);
    lineEnd(out);
    lineEnd(out);
    out << " ";
    waitForKey(out);
    return status;
}

}  // namespace ce
