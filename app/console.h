// The console front end: one encoding run, as started from a command line or by a
// double-click.
#pragma once

namespace ce {

// Takes the input path from argv[1] or from a prompt, encodes it, prints the outcome and
// waits for a key. Returns the exit status: 0 after " Done.", 1 after " Encoding failed".
int runConsole(int argc, char* argv[]);

// Prints the key prompt after the single space that precedes it and waits for one key.
void waitForKey();

}  // namespace ce
