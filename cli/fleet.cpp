/*
 * Drives a set of module jobs to their end on one local event loop and prints their reports.
 * runFleet connects each job's progress and finished signals to the console, starts every job, and
 * runs the loop until a counter of unfinished jobs reaches zero. An interrupt is passed on to
 * every job. The reports are then gathered in job order and combined into one exit code. They are
 * printed either as one module's bare result or as per-port sections plus a summary table.
 */
#include "cli/fleet.h"

#include "cli/text_table.h"
#include "cli/write_job.h"
#include "core/link/open_file_limit.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <cmath>

namespace kx51::cli {

namespace {

QString jsonText(const QJsonObject &object) { return QString::fromUtf8(QJsonDocument(object).toJson()); }

// Negative counts mean the count does not apply and show as a dash; moduleJson leaves them out
// instead.
QString count(int n) { return n < 0 ? QStringLiteral("-") : QString::number(n); }

// Descriptors a module holds while it runs: its line and its log.
constexpr int DescriptorsPerModule = 2;
// The program's own (standard streams, the event loop's: about ten), the
// backups being written at once, name lookups.
constexpr int DescriptorMargin = 16 + BackupWriters;

// "已结束 250/1000：成功 240，模块无应答 10"
QString tally(const QMap<int, int> &ended, int modules)
{
    // QMap iterates in key order, so statuses appear by ascending exit code, ok first; done sums
    // every bucket.
    int done = 0;
    QStringList parts;
    for (auto it = ended.cbegin(); it != ended.cend(); ++it) {
        done += it.value();
        parts << statusText(it.key()) + QLatin1Char(' ') + QString::number(it.value());
    }
    QString text = QStringLiteral("已结束 %1/%2").arg(done).arg(modules);
    if (!parts.isEmpty())
        text += QStringLiteral("：") + parts.join(QStringLiteral("，"));
    return text;
}

bool isFailure(int code) { return code != ExitOk && code != ExitDiffers; }

void printMessages(const ModuleReport &r, Console &console, bool withPort)
{
    // Port and silence messages name their port already.
    const auto named = [&](const QString &text) {
        // The port is prefixed only when several modules print and the text does not already
        // contain the port name as a substring.
        return withPort && !text.contains(r.port) ? r.port + QStringLiteral("：") + text : text;
    };
    for (const QString &note : r.notes)
        console.note(named(note));
    if (r.message.isEmpty())
        return;
    // Failures go through error, so they show even with --quiet; ok and differs go through note.
    if (isFailure(r.exitCode))
        console.error(named(r.message));
    else
        console.note(named(r.message));
}

void printSingle(const ModuleReport &r, Console &console, bool json)
{
    // A document result is printed bare only on success; otherwise the wrapped object carries the
    // status and the message.
    if (json)
        console.out(jsonText(r.jsonIsDocument && r.exitCode == ExitOk ? r.json : moduleJson(r)));
    else
        console.out(r.text);
    printMessages(r, console, false);
}

void printSeveral(const QList<ModuleReport> &reports, int exitCode, Console &console, bool json)
{
    if (json) {
        QJsonArray modules;
        for (const ModuleReport &r : reports)
            modules.append(moduleJson(r));
        console.out(jsonText({{"modules", modules}, {"exitCode", exitCode}}));
    } else {
        for (const ModuleReport &r : reports) {
            if (!r.text.isEmpty())
                console.out(QStringLiteral("== %1 ==\n%2\n").arg(r.port, r.text));
        }
        console.out(summaryTable(reports));
    }
    for (const ModuleReport &r : reports)
        printMessages(r, console, true);
    if (!reports.isEmpty() && !reports.first().logPath.isEmpty())
        console.note(QStringLiteral("通信日志在 %1").arg(QFileInfo(reports.first().logPath).absolutePath()));
}

}  // namespace

QString summaryTable(const QList<ModuleReport> &reports)
{
    TextTable table({QStringLiteral("串口"), QStringLiteral("结果"), QStringLiteral("写入"), QStringLiteral("校验"),
                     QStringLiteral("校验不符"), QStringLiteral("未写入"), QStringLiteral("用时")});
    for (const ModuleReport &r : reports) {
        table.addRow({r.port, statusText(r.exitCode), count(r.written), count(r.verified), count(r.mismatched),
                      count(r.unsent), QStringLiteral("%1 s").arg(r.seconds, 0, 'f', 1)});
    }
    return table.render();
}

QJsonObject moduleJson(const ModuleReport &r)
{
    QJsonObject o{{"port", r.port}, {"status", statusWord(r.exitCode)}, {"exitCode", r.exitCode},
                  {"seconds", std::round(r.seconds * 1000) / 1000}};
    if (!r.address.isEmpty())
        o["address"] = r.address;
    if (!r.message.isEmpty())
        o["message"] = r.message;
    if (!r.logPath.isEmpty())
        o["log"] = r.logPath;
    if (r.written >= 0)
        o["written"] = r.written;
    if (r.verified >= 0)
        o["verified"] = r.verified;
    if (r.mismatched >= 0)
        o["mismatched"] = r.mismatched;
    if (r.unsent >= 0)
        o["unsent"] = r.unsent;
    // A document result goes under "config". Otherwise the job's keys are merged in and may
    // overwrite keys set above.
    if (r.jsonIsDocument) {
        if (!r.json.isEmpty())
            o["config"] = r.json;
    } else {
        for (auto it = r.json.begin(); it != r.json.end(); ++it)
            o[it.key()] = it.value();
    }
    return o;
}

QString openFileShortage(int modules)
{
    const qint64 limit = raiseOpenFileLimit();
    // Two descriptors per module plus the margin; for example, 1000 modules need 2000 +
    // DescriptorMargin. A negative limit is not compared at all.
    const qint64 needed = qint64(modules) * DescriptorsPerModule + DescriptorMargin;
    if (limit < 0 || needed <= limit)
        return {};
    QString text = QStringLiteral("%1 个模块同时进行需要约 %2 个文件描述符（每个模块的线路和日志各一个，另加 %3 个备用），"
                                  "而系统只允许本程序打开 %4 个（ulimit -n 的硬上限）。没有打开任何串口或连接。\n"
                                  "请提高上限（ulimit -Hn 查看硬上限；由管理员在 /etc/security/limits.conf 中"
                                  "提高 nofile，重新登录后生效）")
                       .arg(modules)
                       .arg(needed)
                       .arg(DescriptorMargin)
                       .arg(limit);
    // The batch hint appears only when the limit leaves room for at least one module beyond the
    // margin.
    if (const qint64 batch = (limit - DescriptorMargin) / DescriptorsPerModule; batch > 0)
        text += QStringLiteral("，或把串口分成每批不超过 %1 个模块分别运行").arg(batch);
    return text + QStringLiteral("。");
}

int runFleet(const QList<ModuleJob *> &jobs, Console &console, InterruptWatch &watch, bool json)
{
    QEventLoop loop;
    int left = int(jobs.size());
    // A line per module while they fit on a screen; beyond that, one line
    // that counts them.
    const bool counted = jobs.size() > MostProgressLines;
    QMap<int, int> ended;  // modules by exit code
    QStringList ports;
    for (ModuleJob *job : jobs)
        ports << job->report().port;
    console.startProgress(counted ? QStringList{QStringLiteral("%1 个模块").arg(jobs.size())} : ports);
    if (counted)
        console.setProgress(0, tally(ended, int(jobs.size())));
    for (int k = 0; k < jobs.size(); ++k) {
        // Formatted only for a terminal that shows it.
        if (!counted && console.showsProgress()) {
            QObject::connect(jobs[k], &ModuleJob::progress, &loop,
                             [&console, k](const QString &text) { console.setProgress(k, text); });
        }
        QObject::connect(jobs[k], &ModuleJob::finished, &loop,
                         [&loop, &left, &console, &ended, counted, k, n = int(jobs.size()), job = jobs[k]] {
            const int code = job->report().exitCode;
            if (counted) {
                ++ended[code];
                console.setProgress(0, tally(ended, n));
            } else {
                console.setProgress(k, statusText(code));
            }
            if (--left == 0)
                loop.quit();
        });
    }
    // Interrupting does not quit the loop. Each job must still emit finished, so every report is
    // complete before printing.
    QObject::connect(&watch, &InterruptWatch::interrupted, &loop, [&jobs, &console] {
        console.note(QStringLiteral("已收到中断：当前帧发送完后停止。"));
        for (ModuleJob *job : jobs)
            job->interrupt();
    });
    for (ModuleJob *job : jobs) {
        // Interrupted while the command was still reading its files: nothing is sent.
        if (InterruptWatch::caught())
            job->interrupt();
        job->start();
    }
    // If every job finished during start(), quit() already ran, and exec() would then wait with
    // nothing left to end it.
    if (left > 0)
        loop.exec();
    console.endProgress();

    QList<ModuleReport> reports;
    QList<int> codes;
    for (ModuleJob *job : jobs) {
        reports << job->report();
        codes << job->report().exitCode;
    }
    const int exitCode = combinedExitCode(codes);
    // One report prints as that module's own result; several reports, or none, go through
    // printSeveral.
    if (reports.size() == 1)
        printSingle(reports.first(), console, json);
    else
        printSeveral(reports, exitCode, console, json);
    return exitCode;
}

}  // namespace kx51::cli
