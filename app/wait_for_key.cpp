// The wait at the end of a run, so that a window opened by a double-click stays readable.
#include <cerrno>
#include <cstdlib>
#include <iostream>

#ifndef _WIN32
#include <termios.h>
#include <unistd.h>
#endif

#include "app/console.h"
#include "common/line_end.h"

namespace ce {

#ifdef _WIN32

void waitForKey() {
    std::cout << std::flush;
    // The command processor prints its own prompt; whatever it returns, the run ends.
    static_cast<void>(std::system("Pause"));
}

#else

void waitForKey() {
    std::cout << "Press any key to continue . . . " << std::flush;
    termios saved;
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios keyAtATime = saved;
        keyAtATime.c_lflag &= ~(ICANON | ECHO);
        keyAtATime.c_cc[VMIN] = 1;
        keyAtATime.c_cc[VTIME] = 0;
        if (tcsetattr(STDIN_FILENO, TCSANOW, &keyAtATime) == 0) {
            // Straight from the terminal: what the prompt's read left buffered (the Enter
            // after the file name) is no key press.
            char key;
            while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
            }
            tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        }
    } else {
        // A pipe or file: the next byte, and at end of input no wait at all.
        std::cin.clear();
        std::cin.get();
    }
    lineEnd();
}

#endif

}  // namespace ce
