// Many lines served by one thread: one epoll set over every line's
// descriptors, so a wake-up costs what happened, not the number of lines
// (a poll over a thousand lines' three descriptors each would cost more
// than the modules' work).
#pragma once

#include "sim/line_server.h"

#include <functional>
#include <vector>

namespace kx51::sim {

// Serves the lines, each opened or listening, until SIGINT or SIGTERM
// arrives on signalFd (a signalfd); SIGUSR1 there calls `save` and serving
// goes on.
bool serveLines(const std::vector<LineServer *> &lines, int signalFd, const std::function<void()> &save,
                QString &error);

}  // namespace kx51::sim
