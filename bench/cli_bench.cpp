#include "cli_bench.h"

#include "bench_runs.h"
#include "core/config/config_json.h"
#include "core/protocol/frame.h"
#include "support/process_memory.h"
#include "support/random_config.h"
#include "support/sim_fleet.h"
#include "support/sim_process.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <algorithm>
#include <memory>

namespace kx51::bench {

using test::SimProcess;

namespace {

struct CtlRun {
    double seconds = 0;
    int exitCode = -1;
    QByteArray out;
    qint64 peakKiB = 0;  // the process's peak resident memory, as last seen
};

// One kx51ctl process, timed from its start to its exit. Its backups and
// logs go to a temporary data folder. Its peak memory is read every 10 ms
// while it runs (the mark only grows, so the last reading is close).
CtlRun runCtl(const QStringList &args)
{
    static QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home.path());
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(QStringLiteral(KX51CTL), args);
    qint64 peak = 0;
    while (!p.waitForFinished(10) && p.state() != QProcess::NotRunning && clock.elapsed() < 300000)
        peak = std::max(peak, test::peakResidentKiB(p.processId()));
    CtlRun r;
    r.peakKiB = peak;
    r.seconds = clock.nsecsElapsed() / 1e9;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    return r;
}

// Line time of every byte the simulator logged from `fromLine` on.
double lineSeconds(const SimProcess &sim, qsizetype fromLine)
{
    qint64 bytes = 0;
    const QList<test::LoggedFrame> log = sim.log();
    for (qsizetype k = fromLine; k < log.size(); ++k)
        bytes += log[k].bytes.size();
    return double(bytes) * BitsPerByte / LineBaud;
}

QList<Run> readRuns(SimProcess &sim, int runs, const QStringList &pace)
{
    const ModuleConfig module = test::configOfState(sim.state());
    QList<Run> out;
    for (int k = 0; k < runs; ++k) {
        const qsizetype from = sim.log().size();
        const CtlRun r = runCtl(QStringList{"read", "--no-phones", "--port", sim.path()} + pace);
        Run run;
        run.seconds = r.seconds;
        run.floor = lineSeconds(sim, from);
        const FieldSet wrong = diff(test::configOfState(QJsonDocument::fromJson(r.out).object()), module) & FieldSet::settings();
        run.valid = r.exitCode == 0 && wrong.isEmpty();
        if (!run.valid)
            run.note = QStringLiteral("exit %1, %2 fields differ").arg(r.exitCode).arg(wrong.size());
        out << run;
    }
    return out;
}

}  // namespace

bool cliReadRuns(int runs)
{
    SimProcess sim;
    const bool paced = report("cli-read", readRuns(sim, runs, {}));
    const bool fast = report("cli-read --fast", readRuns(sim, runs, {"--fast"}));
    return paced && fast;
}

int fleet(const QStringList &arguments)
{
    QCommandLineParser options;
    options.addOption({"modules", "Modules written at once (default 8).", "N", "8"});
    options.addOption({"runs", "Runs to time (default 3).", "N", "3"});
    options.addOption({"transport", "pty (default): each simulator on a terminal; tcp: each listening on "
                                    "a loopback port, as behind a serial device server.",
                       "pty|tcp", "pty"});
    options.addPositionalArgument("fleet", "fleet");
    options.process(arguments);
    const int modules = std::max(2, options.value("modules").toInt());
    const int runs = std::max(1, options.value("runs").toInt());
    const QString transport = options.value("transport");
    if (transport != "pty" && transport != "tcp")
        options.showHelp(2);
    QStringList simArgs{"--blank"};
    if (transport == "tcp")
        simArgs << "--listen" << "tcp://127.0.0.1:0";

    SimProcess alone(simArgs);
    // On terminals a simulator each, sending every byte on its own deadline;
    // on TCP ports one simulator serves them all, so that a thousand modules
    // cost the machine one process's work, not a thousand processes'.
    std::vector<std::unique_ptr<SimProcess>> separate;
    std::unique_ptr<test::SimFleet> shared;
    QStringList paths;
    if (transport == "tcp") {
        shared = std::make_unique<test::SimFleet>(modules, simArgs);
        paths = shared->paths();
    } else {
        for (int m = 0; m < modules; ++m) {
            separate.push_back(std::make_unique<SimProcess>(simArgs));
            paths << separate.back()->path();
        }
    }
    const auto stateOf = [&](int m) { return shared ? shared->state(m) : separate[m]->state(); };
    QTemporaryDir dir;
    QList<Run> out;
    QList<qint64> peakAlone, peakTogether;
    for (int k = 0; k < runs; ++k) {
        // A new configuration every run, so every run has a whole sheet to write.
        const ModuleConfig config = test::randomConfig(quint32(500 + k));
        const QString file = dir.filePath(QStringLiteral("config-%1.json").arg(k));
        QString error;
        writeJsonFile(file, configToJson(config), error);

        const CtlRun single = runCtl({"write", file, "--quiet", "--port", alone.path()});
        QStringList args{"write", file, "--quiet"};
        for (const QString &path : paths)
            args << "--port" << path;
        const CtlRun all = runCtl(args);
        peakAlone << single.peakKiB;
        peakTogether << all.peakKiB;

        Run run;
        run.seconds = all.seconds;
        run.floor = single.seconds;
        int arrived = test::configOfState(alone.state()) == config ? 1 : 0;
        for (int m = 0; m < modules; ++m)
            arrived += test::configOfState(stateOf(m)) == config ? 1 : 0;
        run.valid = single.exitCode == 0 && all.exitCode == 0 && arrived == modules + 1;
        if (!run.valid)
            run.note = QStringLiteral("%1 of %2 modules hold the file").arg(arrived).arg(modules + 1);
        out << run;
    }
    // Memory: the process for N modules against the one for a module alone.
    std::sort(peakAlone.begin(), peakAlone.end());
    std::sort(peakTogether.begin(), peakTogether.end());
    const qint64 one = peakAlone[peakAlone.size() / 2], all = peakTogether[peakTogether.size() / 2];
    std::printf("peak memory: one module %.1f MiB, %d modules %.1f MiB, %.0f KiB more per module\n", one / 1024.0,
                modules, all / 1024.0, double(all - one) / (modules - 1));
    const QString name = QStringLiteral("fleet --modules %1%2").arg(modules).arg(transport == "tcp" ? " --transport tcp" : "");
    return report(name, out) ? 0 : 1;
}

}  // namespace kx51::bench
