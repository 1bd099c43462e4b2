// Timing kx51ctl, the command line, as a user runs it: a whole process
// from its start to its exit, against paced simulators at 9600 baud.
#pragma once

#include <QStringList>

namespace kx51::bench {

// "cli-read": `kx51ctl read --no-phones` against the line floor (every
// request and answer byte at 10 bits a byte, no quiet time), at the default
// pace and then with --fast; prints a "ratio" line for each, --fast last.
bool cliReadRuns(int runs);

// "fleet --modules N [--runs R] [--transport pty|tcp]": `kx51ctl write` of
// a whole configuration to N blank modules at once against the same write
// to one module alone, on terminals or on loopback TCP ports; also prints
// the processes' peak memory.
int fleet(const QStringList &arguments);

}  // namespace kx51::bench
