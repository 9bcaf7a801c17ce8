#include "app/console.h"
#include "system/native_text.h"

int main(int argc, char* argv[]) {
    ce::showTextOnConsole();
    const ce::Arguments arguments(argc, argv);
    return ce::runConsole(arguments.count(), arguments.values());
}
