// The module simulator kx51-sim as a child process, for tests and
// benchmarks that need a module on a serial line.
//
//   SimProcess sim({"--blank"});
//   line.open(sim.path());
//   ... drive the tool ...
//   QCOMPARE(sim.state()["alarmCount"].toInt(), 5);
//   QCOMPARE(sim.requests().size(), 29);
#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kx51::test {

// One line of the simulator's --log.
struct LoggedFrame {
    qint64 ms = 0;          // whole milliseconds since the simulator started
    bool fromTool = false;  // a request it received; else bytes it sent
    QByteArray bytes;
};

class SimProcess {
public:
    // Starts kx51-sim with --state (a fresh temporary file unless one is
    // given), --log (temporary) and extraArgs, and waits until it names its
    // terminal. When it does not start, path() is empty and a warning says why.
    explicit SimProcess(const QStringList &extraArgs = {}, const QString &stateFile = {});
    ~SimProcess();  // stops it
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    QString path() const { return path_; }  // the terminal to open, or the address with --listen
    QString stateFile() const { return stateFile_; }

    // The state last saved, or the start state when nothing was saved yet.
    QJsonObject state() const;
    QList<LoggedFrame> log() const;
    QList<QByteArray> requests() const;  // just the requests received, in order
    // A frame as the log holds it: the log hides a password ("**"), so the
    // bytes of a password frame's payload are not there.
    static QByteArray asLogged(const QByteArray &frame);
    // The log's notes of one kind, in order: "line" gives the terminal's
    // settings as requests found them ("9600 8N1"), "client" the clients.
    QStringList notes(const QByteArray &kind) const;

    // SIGTERM, then waits for the exit. The state file and log stay readable.
    void stop();

    static QString executable();
    // What a state file holds, or, while it holds nothing yet, the state the
    // simulator starts from with those arguments.
    static QJsonObject stateIn(const QString &stateFile, const QStringList &extraArgs);
    // Writes a state file for --state; keys left out take factory values.
    // A state is the configuration file's object ("format": 2, password
    // allowed) with a "hardware" key beside it; one without "format" is read
    // in the simulator's older format 1 (see the README).
    static bool writeStateFile(const QString &path, const QJsonObject &state);

private:
    QTemporaryDir dir_;
    QStringList extraArgs_;
    QString stateFile_;
    QString logFile_;
    QString path_;
    QProcess process_;
};

// Ends a simulator by SIGTERM (it saves its state and removes its link),
// killing it when it has not ended within ten seconds.
void stopSimulator(QProcess &process);

}  // namespace kx51::test
