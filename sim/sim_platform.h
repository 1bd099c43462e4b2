// What the simulator asks of the system besides its line: the stop signals,
// the --link to the terminal and a private --log. This platform's half is
// sim_platform_posix.cpp or sim_platform_win.cpp (the line's own is
// line_server_posix.cpp or line_server_win.cpp).
#pragma once

#include <QString>

namespace kx51::sim {

// Before Qt may start a thread: SIGINT and SIGTERM blocked in every thread
// (to be read from a descriptor), SIGPIPE ignored. On Windows: Ctrl+C,
// Ctrl+Break and a closing console caught, and the console in UTF-8.
void holdStopSignals();

// What LineServer::run waits on for those: a signalfd, or an event on
// Windows. -1, with the reason, when it cannot be made.
qintptr stopSignalHandle(QString &error);

// A link left by an earlier run is replaced; anything else at PATH is not ours.
bool makeLink(const QString &linkPath, const QString &target, QString &error);
void removeLink(const QString &linkPath, const QString &target);

// A log file that was there before is narrowed to its owner as well; a
// terminal or a pipe named as the log is left as it is. On Windows a file
// takes its folder's access list.
bool keepLogPrivate(int handle, QString &error);

}  // namespace kx51::sim
