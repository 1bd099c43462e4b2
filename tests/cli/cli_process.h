// kx51ctl as a child process with a data folder of its own (backups and
// logs go to a temporary XDG_DATA_HOME), for the tests of the command line.
//
//   SimProcess sim;
//   Kx51ctl ctl;
//   const CliResult r = ctl.run({"read", "--port", sim.path()});
//   QCOMPARE(r.exitCode, 0);
#pragma once

#include "core/exchange/plan.h"

#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace kx51::test {

struct CliResult {
    int exitCode = -1;  // -1: it crashed or did not end in time
    QByteArray out;
    QByteArray err;
    qint64 peakKiB = 0;  // its peak resident memory, as last seen while it ran

    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
    QJsonObject json() const;  // stdout as a JSON object
};

// The requests a plan puts on the wire, in order.
QList<QByteArray> framesOf(const exchange::Plan &plan);

class Kx51ctl {
public:
    Kx51ctl();

    // Runs to the end; `input` is written to stdin, which is then closed.
    CliResult run(const QStringList &args, const QByteArray &input = {});

    // Starts without waiting, for a test that signals it while it runs.
    void start(const QStringList &args);
    void signal(int signal);
    CliResult wait();

    QString dataFolder() const;  // <XDG_DATA_HOME>/kx51
    // The files it left in a folder of its data folder ("backups", "logs"), by name.
    QStringList filesIn(const QString &folder) const;
    // A child modifier, e.g. to run it as another user.
    void setChildProcessModifier(const std::function<void()> &modifier) { process_.setChildProcessModifier(modifier); }

    static QString executable();

private:
    QTemporaryDir home_;
    QProcess process_;
};

}  // namespace kx51::test
