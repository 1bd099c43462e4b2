/*
 * Serves many simulated modules from one thread on Linux. runModules blocks the stop and save
 * signals and checks the descriptor budget. It then builds one Served record per module, with its
 * state, an optional log, the module and its line server, and opens or binds each line. After
 * printing every module's ready line in order, it hands all line servers and a signalfd to
 * serveLines, whose callback saves the changed states. A final save runs once serving ends. Each
 * line server marks its own record changed through a reference, so the records must stay in place
 * while serving.
 */
#include "sim/module_fleet.h"

#include "core/link/line_address.h"
#include "core/link/open_file_limit.h"
#include "sim/frame_log.h"
#include "sim/line_server.h"
#include "sim/serve_lines.h"
#include "sim/state_file.h"

#include <QDir>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/signalfd.h>
#include <unistd.h>

namespace kx51::sim {

namespace {

constexpr int Failure = 1;
// A module holds its line (or listening port and client), its timer and
// its log; the process a few more (its standard streams, the state file
// being saved).
constexpr int DescriptorsPerModule = 4;
// Room for the process's own descriptors on top of those of the modules.
constexpr int DescriptorMargin = 32;

int fail(const QString &message)
{
    std::fprintf(stderr, "kx51-sim：%s\n", qUtf8Printable(message));
    return Failure;
}

// One module's record; module, log and line are owned here, and the line server reads the module
// and log through it.
struct Served {
    QString statePath;
    bool changed = false;  // since last saved
    std::unique_ptr<Module> module;
    std::unique_ptr<FrameLog> log;
    std::unique_ptr<LineServer> line;
};

// Module k's address: any free port for port 0, else the k-th after the one given.
std::optional<QString> addressOf(const QString &listen, int k, QString &error)
{
    // Every module keeps port 0, so each one binds its own free port.
    if (listen.endsWith(QStringLiteral(":0")))
        return listen;
    std::optional<LineAddress> a = parseLineAddress(listen, &error);
    if (!a)
        return std::nullopt;
    // For example, port 65530 with k = 6 gives 65536, which is refused and reported as 7 modules.
    if (a->port + k > 65535) {
        error = QStringLiteral("--listen %1：%2 个模块的端口超出了 65535").arg(listen).arg(k + 1);
        return std::nullopt;
    }
    // The check above keeps the sum within quint16.
    a->port = quint16(a->port + k);
    return a->endpoint();
}

}  // namespace

int runModules(const SimOptions &options)
{
    // SIGINT and SIGTERM stop, SIGUSR1 asks for the states now; blocked
    // while this is the only thread.
    sigset_t handled;
    sigemptyset(&handled);
    sigaddset(&handled, SIGINT);
    sigaddset(&handled, SIGTERM);
    sigaddset(&handled, SIGUSR1);
    // Blocked before anything else, so these signals wait to be read from the signalfd instead of
    // taking their default action.
    sigprocmask(SIG_BLOCK, &handled, nullptr);
    const qint64 limit = raiseOpenFileLimit();
    const qint64 needed = qint64(options.modules) * DescriptorsPerModule + DescriptorMargin;
    // A negative limit skips the check. For example, 1000 modules need 1000 × 4 + 32 = 4032
    // descriptors.
    if (limit >= 0 && needed > limit) {
        return fail(QStringLiteral("%1 个模块需要约 %2 个文件描述符，而本进程最多只能打开 %3 个。"
                                   "请提高上限（ulimit -n）或减少 --modules。")
                        .arg(options.modules)
                        .arg(needed)
                        .arg(limit));
    }
    // Here both paths are folders, each holding one file per module, named by its number from 1:
    // 1.json, 1.log.
    for (const QString &folder : {options.statePath, options.logPath}) {
        if (!folder.isEmpty() && !QDir().mkpath(folder))
            return fail(QStringLiteral("无法建立文件夹 %1").arg(folder));
    }

    // Sized once and never resized, because each line server's callback holds a reference to its
    // element.
    std::vector<Served> served(options.modules);
    std::vector<LineServer *> lines;
    QString error;
    for (int k = 0; k < options.modules; ++k) {
        Served &s = served[k];
        const QString name = QString::number(k + 1);
        ModuleState state = options.blank ? factoryState() : demoState();
        if (!options.statePath.isEmpty()) {
            s.statePath = QDir(options.statePath).filePath(name + QStringLiteral(".json"));
            const StateLoad load = loadStateFile(s.statePath);
            // A broken state file stops everything before any state is saved.
            if (load.status == StateLoad::Failed)
                return fail(QStringLiteral("状态文件 %1 无法使用，文件未改动：%2").arg(s.statePath, load.error));
            if (load.status == StateLoad::Loaded)
                state = load.state;
        }
        if (!options.logPath.isEmpty()) {
            s.log = std::make_unique<FrameLog>();
            const QString logPath = QDir(options.logPath).filePath(name + QStringLiteral(".log"));
            if (!s.log->open(logPath, error))
                return fail(QStringLiteral("无法写日志文件 %1（%2）").arg(logPath, error));
        }
        s.module = std::make_unique<Module>(state, options.module);
        // Each its own faults, repeatable under one seed.
        LineOptions line = options.line;
        // Seeds run from the given one upward, so module k's faults repeat under the same --seed.
        line.faults.seed += quint64(k);
        // Only marks the record; writing waits for a save request or for the end.
        s.line = std::make_unique<LineServer>(*s.module, line, s.log.get(), [&s](const ModuleState &) { s.changed = true; });
        if (options.listen.isEmpty()) {
            if (!s.line->open(error))
                return fail(error);
        } else {
            const std::optional<QString> address = addressOf(options.listen, k, error);
            if (!address || !s.line->listen(*address, error))
                return fail(error);
        }
        // Pointers borrowed from served, which outlives serveLines.
        lines.push_back(s.line.get());
    }

    // Each path (or address) ends its line, in the modules' order.
    QByteArray ready;
    for (int k = 0; k < options.modules; ++k) {
        const QString where = served[k].line->servedAt();
        ready += (options.listen.isEmpty() ? QStringLiteral("kx51-sim：模块 %1 已就绪，终端 %2\n")
                                           : QStringLiteral("kx51-sim：模块 %1 已就绪，地址 %2\n"))
                     .arg(k + 1)
                     .arg(where)
                     .toUtf8();
    }
    // Every ready line goes out together and is flushed, so a reader sees them all before serving
    // begins.
    std::fwrite(ready.constData(), 1, size_t(ready.size()), stdout);
    std::fflush(stdout);

    // Reads the signals blocked above; SFD_CLOEXEC keeps it from passing to child processes.
    const int signalFd = ::signalfd(-1, &handled, SFD_CLOEXEC);
    if (signalFd < 0)
        return fail(QStringLiteral("无法接收停止信号（signalfd：%1）").arg(QString::fromLocal8Bit(std::strerror(errno))));
    const auto save = [&served] {
        for (Served &s : served) {
            QString why;
            // Skips states unchanged since the last save and modules without a state file.
            if (!s.changed || s.statePath.isEmpty())
                continue;
            // A state not saved stays changed, so the next save tries again.
            if (saveStateFileUnsynced(s.statePath, s.module->state(), why))
                s.changed = false;
            else
                std::fprintf(stderr, "kx51-sim：无法保存状态文件 %s（%s）\n", qUtf8Printable(s.statePath),
                             qUtf8Printable(why));
        }
    };
    // Run when serveLines is asked for the states; it saves and then confirms on stdout.
    const bool ok = serveLines(lines, signalFd, [&save] {
        save();
        std::fputs("kx51-sim：状态已保存\n", stdout);
        std::fflush(stdout);
    }, error);
    ::close(signalFd);
    // A last save runs whether serving succeeded or not, before any error is reported.
    save();
    return ok ? 0 : fail(error);
}

}  // namespace kx51::sim
