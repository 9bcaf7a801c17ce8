#include "app/console.h"
#include "system/arguments.h"

int main(int argc, char* argv[]) {
    const ce::Arguments arguments(argc, argv);
    return ce::runConsole(arguments.count(), arguments.values());
}
