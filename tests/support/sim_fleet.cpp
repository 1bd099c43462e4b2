/*
 * Runs one kx51-sim process for many modules. The constructor reads the lines it prints until it
 * has one path per module, keeping the last word of each line. state() sends SIGUSR1 and waits for
 * a confirming line before it reads one module's saved JSON. Stopping goes through
 * stopSimulator(), which SimProcess also uses.
 */
#include "sim_fleet.h"

#include "sim_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QtDebug>
#include <csignal>

namespace kx51::test {

namespace {
constexpr int StartTimeoutMs = 60000;  // a thousand modules under a sanitizer
constexpr int StopTimeoutMs = 10000;
}  // namespace

SimFleet::SimFleet(int modules, const QStringList &extraArgs, const QString &stateFolder)
    : extraArgs_(extraArgs), stateFolder_(stateFolder.isEmpty() ? dir_.filePath("states") : stateFolder)
{
    // Only stderr is forwarded; stdout stays readable here for the path lines and the save
    // confirmation.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(SimProcess::executable(), QStringList{"--modules", QString::number(modules), "--state", stateFolder_} + extraArgs_);
    const QDeadlineTimer deadline(StartTimeoutMs);
    // Ends at the module count, an exit or the deadline; waiting with the remaining time keeps the
    // whole start within StartTimeoutMs.
    while (paths_.size() < modules && process_.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        if (!process_.canReadLine()) {
            process_.waitForReadyRead(int(deadline.remainingTime()));
            continue;
        }
        // Only the last space-separated word of each line is kept as a module's path.
        paths_ << QString::fromLocal8Bit(process_.readLine()).trimmed().split(' ').last();
    }
    if (paths_.size() < modules) {
        qWarning() << "kx51-sim did not start" << modules << "modules:" << process_.errorString() << "exit code"
                   << process_.exitCode();
        // A partial list is cleared, so paths() is empty on failure rather than short.
        paths_.clear();
    }
}

SimFleet::~SimFleet() { stop(); }

void SimFleet::stop()
{
    stopSimulator(process_);
}

QJsonObject SimFleet::state(int k)
{
    if (process_.state() == QProcess::Running) {
        ::kill(pid_t(process_.processId()), SIGUSR1);
        const QDeadlineTimer deadline(StopTimeoutMs);
        bool saved = false;
        while (!saved && process_.state() == QProcess::Running && !deadline.hasExpired()) {
            if (!process_.canReadLine())
                process_.waitForReadyRead(int(deadline.remainingTime()));
            else
                saved = process_.readLine().contains("状态已保存");
        }
        if (!saved)
            qWarning() << "kx51-sim did not save its states";
    }
    // Module k reads file k+1, e.g. state(0) reads 1.json; when the simulator is not running, the
    // file is read as it stands.
    return SimProcess::stateIn(QDir(stateFolder_).filePath(QStringLiteral("%1.json").arg(k + 1)), extraArgs_);
}

}  // namespace kx51::test
