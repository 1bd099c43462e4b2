/*
 * Starts kx51-sim with a state file and a frame log in a temporary folder, and takes the last word
 * of its first stdout line as the path. Results are later read back from files: the saved JSON
 * state, the log's rx and tx frames, and notes of other kinds. stopSimulator() ends the process
 * with SIGTERM and kills it if it is still running after StopTimeoutMs. When no state file is
 * saved yet, stateIn() has the program print its start state.
 */
#include "sim_process.h"

#include "core/protocol/frame_text.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QtDebug>

namespace kx51::test {

namespace {
constexpr int StartTimeoutMs = 20000;  // generous: sanitizer builds start slowly
constexpr int StopTimeoutMs = 10000;

QJsonObject jsonObjectOf(const QByteArray &json) { return QJsonDocument::fromJson(json).object(); }
}  // namespace

QString SimProcess::executable() { return QStringLiteral(KX51_SIM_EXECUTABLE); }

SimProcess::SimProcess(const QStringList &extraArgs, const QString &stateFile)
    : extraArgs_(extraArgs),
      stateFile_(stateFile.isEmpty() ? dir_.filePath("state.json") : stateFile),
      logFile_(dir_.filePath("frames.log"))
{
    // stderr goes to the test's own stderr; stdout is kept here so the first line can be read.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(executable(), QStringList{"--state", stateFile_, "--log", logFile_} + extraArgs_);
    const QDeadlineTimer deadline(StartTimeoutMs);
    // Waits for a whole line, an exit or the deadline; a process that never prints leaves
    // readLine() empty, which leads to the warning below.
    while (!process_.canReadLine() && process_.state() != QProcess::NotRunning && !deadline.hasExpired())
        process_.waitForReadyRead(int(deadline.remainingTime()));
    const QString firstLine = QString::fromLocal8Bit(process_.readLine()).trimmed();
    if (firstLine.isEmpty()) {
        qWarning() << "kx51-sim did not start:" << process_.errorString() << "exit code" << process_.exitCode();
        return;
    }
    // Only the last space-separated word of the line is kept as the path.
    path_ = firstLine.split(' ').last();
}

void stopSimulator(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // SIGTERM lets the simulator save its state; it is killed only if it has not ended within
    // StopTimeoutMs.
    process.terminate();
    if (!process.waitForFinished(StopTimeoutMs)) {
        qWarning() << "kx51-sim did not stop on SIGTERM; killed";
        process.kill();
        process.waitForFinished();
    }
}

SimProcess::~SimProcess() { stop(); }

void SimProcess::stop()
{
    stopSimulator(process_);
}

QJsonObject SimProcess::state() const { return stateIn(stateFile_, extraArgs_); }

QJsonObject SimProcess::stateIn(const QString &stateFile, const QStringList &extraArgs)
{
    QFile saved(stateFile);
    // A readable file is used as it is; content that does not parse as a JSON object yields an
    // empty object.
    if (saved.open(QIODevice::ReadOnly))
        return jsonObjectOf(saved.readAll());
    // Nothing saved yet: the simulator says what it started from.
    QProcess print;
    // With the same arguments plus --print-state, the simulator prints the state it would start
    // from, and that stdout is parsed as JSON.
    print.start(executable(), QStringList{"--state", stateFile} + extraArgs + QStringList{"--print-state"});
    // The outcome is not checked: a run that fails or times out gives whatever stdout it produced,
    // often an empty object.
    print.waitForFinished(StartTimeoutMs);
    return jsonObjectOf(print.readAllStandardOutput());
}

QList<LoggedFrame> SimProcess::log() const
{
    QList<LoggedFrame> frames;
    QFile file(logFile_);
    if (!file.open(QIODevice::ReadOnly))
        return frames;
    // "<ms> <rx|tx|junk> <hex bytes>"; junk is not a frame.
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        // A last line without a newline is still being written and ends the read, so a partly
        // written frame is never parsed.
        if (!line.endsWith('\n'))
            break;  // still being written
        const QList<QByteArray> words = line.simplified().split(' ');
        // Lines with fewer than three words, or with a tag other than rx or tx (such as junk), are
        // skipped.
        if (words.size() < 3 || (words[1] != "rx" && words[1] != "tx"))
            continue;
        // The time is parsed as a double and truncated, e.g. "12.7" becomes 12. The hex words
        // after the tag are joined and decoded, and rx marks a request from the tool.
        frames.append({qint64(words[0].toDouble()), words[1] == "rx", QByteArray::fromHex(words.mid(2).join())});
    }
    return frames;
}

// Masks the frame the way the log does and decodes the hex back, so it compares equal to the
// logged bytes of a password frame.
QByteArray SimProcess::asLogged(const QByteArray &frame) { return QByteArray::fromHex(maskedHex(frame).toLatin1()); }

QList<QByteArray> SimProcess::requests() const
{
    QList<QByteArray> received;
    for (const LoggedFrame &f : log()) {
        // fromTool is true only for rx lines, so the requests remain in log order.
        if (f.fromTool)
            received.append(f.bytes);
    }
    return received;
}

QStringList SimProcess::notes(const QByteArray &kind) const
{
    QStringList found;
    QFile file(logFile_);
    if (!file.open(QIODevice::ReadOnly))
        return found;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (!line.endsWith('\n'))
            break;
        // Split after trimming, so repeated spaces become empty words and joining them back with
        // spaces keeps the note's inner spacing.
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() > 2 && words[1] == kind)
            found << QString::fromUtf8(words.mid(2).join(' '));
    }
    return found;
}

bool SimProcess::writeStateFile(const QString &path, const QJsonObject &state)
{
    QSaveFile file(path);
    // QSaveFile replaces the file only on commit(), so a failed write leaves any earlier file in
    // place; the chain stops at the first failing step.
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(state).toJson()) >= 0 && file.commit();
}

}  // namespace kx51::test
