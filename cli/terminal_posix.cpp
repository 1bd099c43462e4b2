/*
 * Answers the terminal questions on POSIX: stderr being a terminal decides whether progress may
 * redraw, and its window size gives the column count.
 */
#include "cli/console.h"
#include "cli/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace kx51::cli {

bool prepareTerminal() { return isTerminal(STDERR_FILENO); }

int terminalColumns()
{
    winsize size{};
    return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

}  // namespace kx51::cli
