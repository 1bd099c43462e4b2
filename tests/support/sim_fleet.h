// Many modules from one kx51-sim process (--modules N), each on its own
// terminal or port with its own state: a fleet for tests and benchmarks
// that costs one process, not N.
//
//   SimFleet fleet(3, {"--blank", "--listen", "tcp://127.0.0.1:0"});
//   ... kx51ctl read --port fleet.paths()[0] --port ...
//   QCOMPARE(fleet.state(2)["alarmCount"].toInt(), 5);
#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace kx51::test {

class SimFleet {
public:
    // Starts the simulator with --modules, --state (a temporary folder
    // unless one is given: module k starts from its "<k+1>.json" there)
    // and extraArgs, and waits until it names every module's line. When it
    // does not start, paths() is empty and a warning says why.
    SimFleet(int modules, const QStringList &extraArgs = {}, const QString &stateFolder = {});
    ~SimFleet();  // stops it
    SimFleet(const SimFleet &) = delete;
    SimFleet &operator=(const SimFleet &) = delete;

    // The terminals, or the addresses with --listen, in the modules' order.
    QStringList paths() const { return paths_; }
    // Module k's state (k from 0) as it is now: the simulator is asked to
    // save its states first (SIGUSR1).
    QJsonObject state(int k);
    void stop();

private:
    QTemporaryDir dir_;
    QStringList extraArgs_;
    QString stateFolder_;
    QStringList paths_;
    QProcess process_;
};

}  // namespace kx51::test
