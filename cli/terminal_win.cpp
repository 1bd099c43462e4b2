#include "cli/console.h"
#include "cli/terminal.h"

#include <cstdlib>
#include <io.h>
#include <windows.h>

namespace kx51::cli {

namespace {
HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }
}  // namespace

bool prepareTerminal()
{
    static const bool redraws = [] {
        // Our text is UTF-8, and so is what the user types (a "是"). The
        // console's own code pages come back at exit, for the programs
        // run in it after us.
        static const UINT output = ::GetConsoleOutputCP();
        static const UINT input = ::GetConsoleCP();
        if (output != 0 && input != 0) {
            std::atexit([] {
                ::SetConsoleOutputCP(output);
                ::SetConsoleCP(input);
            });
        }
        ::SetConsoleOutputCP(CP_UTF8);
        ::SetConsoleCP(CP_UTF8);
        const HANDLE err = handleOf(2);
        DWORD mode = 0;
        return ::GetConsoleMode(err, &mode) &&
               ::SetConsoleMode(err, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }();
    return redraws;
}

int terminalColumns()
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(handleOf(2), &info))
        return 80;
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    return columns > 0 ? columns : 80;
}

// A console, not merely a character device: NUL is one of those too.
bool isTerminal(int fd)
{
    DWORD mode = 0;
    return ::GetConsoleMode(handleOf(fd), &mode) != 0;
}

}  // namespace kx51::cli
