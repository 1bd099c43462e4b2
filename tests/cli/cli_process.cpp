/*
 * Runs kx51ctl as a child process for the command-line tests, with its data inside a private
 * temporary home. It collects the exit code, the output and the peak memory. start and wait can be
 * used apart, so a test may send a signal in between; run combines them and writes input to the
 * tool's standard input.
 */
#include "cli_process.h"

#include "support/process_memory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <algorithm>
#include <csignal>

namespace kx51::test {

namespace {
constexpr int RunTimeoutMs = 120000;  // a paced write of everything, under the sanitizers
}  // namespace

QJsonObject CliResult::json() const { return QJsonDocument::fromJson(out).object(); }

QString Kx51ctl::executable() { return QStringLiteral(KX51CTL_EXECUTABLE); }

Kx51ctl::Kx51ctl()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the tool's data at home_, so dataFolder and filesIn look where the tool wrote.
    env.insert("XDG_DATA_HOME", home_.path());
    process_.setProcessEnvironment(env);
}

CliResult Kx51ctl::run(const QStringList &args, const QByteArray &input)
{
    start(args);
    process_.write(input);
    // Closing stdin gives the tool end of file once it has read the input.
    process_.closeWriteChannel();
    return wait();
}

void Kx51ctl::start(const QStringList &args)
{
    process_.start(executable(), args);
    process_.waitForStarted();
}

void Kx51ctl::signal(int signal) { ::kill(pid_t(process_.processId()), signal); }

CliResult Kx51ctl::wait()
{
    CliResult r;
    // Looked at while it runs: its peak so far, as the kernel counts it.
    const qint64 pid = process_.processId();
    QElapsedTimer clock;
    clock.start();
    while (process_.state() != QProcess::NotRunning) {
        r.peakKiB = std::max(r.peakKiB, peakResidentKiB(pid));
        if (process_.waitForFinished(20))
            break;
        // After 120 s the process is killed; the loop then ends because it is no longer running.
        if (clock.elapsed() > RunTimeoutMs) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // A crash or a kill reports -1 instead of an exit code.
    r.exitCode = process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    r.out = process_.readAllStandardOutput();
    r.err = process_.readAllStandardError();
    return r;
}

QString Kx51ctl::dataFolder() const { return home_.filePath("kx51"); }

QStringList Kx51ctl::filesIn(const QString &folder) const
{
    const QDir dir(dataFolder() + '/' + folder);
    QStringList paths;
    // Files only, sorted by name, so tests can compare the lists in a fixed order.
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

QList<QByteArray> framesOf(const exchange::Plan &plan)
{
    QList<QByteArray> frames;
    for (const exchange::Step &s : plan.steps) {
        // Steps without a request add no frame.
        if (!s.request.isEmpty())
            frames << s.request.bytes;
    }
    return frames;
}

}  // namespace kx51::test
