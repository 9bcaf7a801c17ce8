#include "app/console.h"

int main(int argc, char* argv[]) {
    return ce::runConsole(argc, argv);
}
