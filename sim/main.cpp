// kx51-sim: the alarm module on a pseudo-terminal, for trying and testing
// the tool without hardware. See the README's "Module simulator".
#include "sim/frame_log.h"
#include "sim/line_server.h"
#include "sim/module_fleet.h"
#include "sim/sim_options.h"
#include "sim/state_file.h"
#include "sim/state_json.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/signalfd.h>
#include <unistd.h>

using namespace kx51::sim;

namespace {

constexpr int Failure = 1;

int fail(const QString &message)
{
    std::fprintf(stderr, "kx51-sim：%s\n", qPrintable(message));
    return Failure;
}

// SIGINT and SIGTERM arrive as a readable descriptor, so the serving loop
// sees them in its poll. Blocked before Qt may start a thread.
sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// A link left by an earlier run is replaced; anything else at PATH is not ours.
bool makeLink(const QString &linkPath, const QString &target, QString &error)
{
    const QFileInfo existing(linkPath);
    if (existing.isSymLink()) {
        QFile::remove(linkPath);
    } else if (existing.exists()) {
        error = QStringLiteral("--link %1：已经存在，且不是符号链接").arg(linkPath);
        return false;
    }
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(linkPath).constData()) != 0) {
        error = QStringLiteral("--link %1：无法建立符号链接（%2）").arg(linkPath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

void removeLink(const QString &linkPath, const QString &target)
{
    if (QFileInfo(linkPath).symLinkTarget() == QFileInfo(target).absoluteFilePath())
        QFile::remove(linkPath);
}

}  // namespace

int main(int argc, char *argv[])
{
    const sigset_t stop = stopSignals();
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("kx51-sim");
    const SimOptions options = parseOptions(QCoreApplication::arguments());
    if (options.modules > 1)
        return runModules(options, stop);

    ModuleState state = options.blank ? factoryState() : demoState();
    if (!options.statePath.isEmpty()) {
        const StateLoad load = loadStateFile(options.statePath);
        if (load.status == StateLoad::Failed)
            return fail(QStringLiteral("状态文件 %1 无法使用，文件未改动：%2").arg(options.statePath, load.error));
        if (load.status == StateLoad::Loaded)
            state = load.state;
    }
    if (options.printState) {
        std::fputs(QJsonDocument(stateToJson(state)).toJson().constData(), stdout);
        return 0;
    }

    FrameLog log;
    QString error;
    if (!options.logPath.isEmpty() && !log.open(options.logPath, error))
        return fail(QStringLiteral("无法写日志文件 %1（%2）").arg(options.logPath, error));

    Module module(state, options.module);
    const QString statePath = options.statePath;
    LineServer server(module, options.line, &log, [&statePath](const ModuleState &changed) {
        QString why;
        if (!statePath.isEmpty() && !saveStateFile(statePath, changed, why))
            std::fprintf(stderr, "kx51-sim：无法保存状态文件 %s（%s）\n", qPrintable(statePath), qPrintable(why));
    });
    if (!(options.listen.isEmpty() ? server.open(error) : server.listen(options.listen, error)))
        return fail(error);
    if (!options.linkPath.isEmpty() && !makeLink(options.linkPath, server.slavePath(), error))
        return fail(error);

    // The path (or the address) ends the first line: scripts and tests take
    // it from there.
    if (options.listen.isEmpty())
        std::printf("kx51-sim：模块已就绪，终端 %s\n", qPrintable(server.slavePath()));
    else
        std::printf("kx51-sim：模块已就绪，地址 %s\n", qPrintable(server.servedAt()));
    if (!options.linkPath.isEmpty())
        std::printf("kx51-sim：符号链接 %s\n", qPrintable(options.linkPath));
    std::fflush(stdout);

    const int stopFd = ::signalfd(-1, &stop, SFD_CLOEXEC);
    const bool served = stopFd >= 0 && server.run(stopFd, error);
    if (!options.linkPath.isEmpty())
        removeLink(options.linkPath, server.slavePath());
    if (stopFd < 0)
        return fail(QStringLiteral("无法接收停止信号（signalfd：%1）").arg(QString::fromLocal8Bit(std::strerror(errno))));
    return served ? 0 : fail(error);
}
