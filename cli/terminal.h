// The terminal kx51ctl talks to, by this platform's means
// (terminal_posix.cpp, terminal_win.cpp).
#pragma once

namespace kx51::cli {

// Readies the console for our text once: on Windows UTF-8 both ways and
// the escape sequences that redraw progress in place. True when stderr is
// a terminal that redraws lines in place.
bool prepareTerminal();

// The columns of the terminal stderr shows on; 80 when it cannot tell.
int terminalColumns();

}  // namespace kx51::cli
