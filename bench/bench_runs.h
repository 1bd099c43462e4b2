// Timing the tool's own sequences against the paced module simulator.
#pragma once

#include <QList>
#include <QString>

namespace kx51::bench {

struct Run {
    double seconds = 0;    // click to unlocked window
    double floor = 0;      // what the protocol and its schedule allow at best
    bool valid = true;     // the run did what it should
    QString note;
};

// "查  询" repeated: each run is checked against the module's state.
QList<Run> queryRuns(int runs);
// The same against a simulator on a loopback TCP port, as behind a raw TCP
// server: at the module's pace against the serial line's floor (printed),
// then at the fast pace (?pace=fast) against the network floor, the bytes
// and 5 ms per exchange (returned).
QList<Run> queryOverTcpRuns(int runs);
// The same through ser2net's RFC 2217 port on the simulator's terminal, at
// the fast pace; each run's reference is the median of as many runs over
// the terminal itself at the fast pace (printed first), so the ratio is
// what the network path costs: first with ser2net passing each byte on as
// it comes (printed), then with its default packing (returned).
QList<Run> queryOverRfc2217Runs(int runs);
// "设  置" with every field marked, repeated.
QList<Run> writeRuns(int runs);
// The same with "写入后回读校验" ticked: each write and its read-back.
QList<Run> writeVerifiedRuns(int runs);

// Prints the runs and, last, "ratio R": the median of run over floor.
// Returns false when a run was invalid.
bool report(const QString &what, const QList<Run> &runs);

}  // namespace kx51::bench
