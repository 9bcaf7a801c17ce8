/*
 * Prepares the console and the arguments, then exits with the status runConsole returns.
 */
#include "app/console.h"
#include "system/arguments.h"
#include "system/console_text.h"

int main(int argc, char* argv[]) {
    ce::showTextOnConsole();
    const ce::Arguments arguments(argc, argv);
    return ce::runConsole(arguments.count(), arguments.values());
}
