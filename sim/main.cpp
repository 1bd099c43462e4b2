// kx51-sim: the alarm module on a pseudo-terminal, for trying and testing
// the tool without hardware. See the README's "Module simulator".
#include "sim/frame_log.h"
#include "sim/line_server.h"
#include "sim/module_fleet.h"
#include "sim/sim_options.h"
#include "sim/sim_platform.h"
#include "sim/state_file.h"
#include "sim/state_json.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <cstdio>

using namespace kx51::sim;

namespace {

constexpr int Failure = 1;

// Prints the message on stderr behind the program's name and returns Failure, so main can end with
// return fail(...).
int fail(const QString &message)
{
    std::fprintf(stderr, "kx51-sim：%s\n", qUtf8Printable(message));
    return Failure;
}

}  // namespace

int main(int argc, char *argv[])
{
    holdStopSignals();

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("kx51-sim");
    const SimOptions options = parseOptions(QCoreApplication::arguments());
    // With more than one module the fleet takes over the whole run, and none of the single-module
    // setup below happens.
    if (options.modules > 1)
        return runModules(options);

    // The default state stays unless the file is Loaded; any status other than Failed or Loaded
    // keeps it.
    ModuleState state = options.blank ? factoryState() : demoState();
    if (!options.statePath.isEmpty()) {
        const StateLoad load = loadStateFile(options.statePath);
        // Stopping here, before the server and its save callback exist, means the broken file is
        // never written over.
        if (load.status == StateLoad::Failed)
            return fail(QStringLiteral("状态文件 %1 无法使用，文件未改动：%2").arg(options.statePath, load.error));
        if (load.status == StateLoad::Loaded)
            state = load.state;
    }
    // Prints the resolved state as JSON and exits without opening a line or a log.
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
    // Called with each changed state and saves it at once when a path was given; a failed save is
    // only reported, and serving goes on.
    LineServer server(module, options.line, &log, [&statePath](const ModuleState &changed) {
        QString why;
        if (!statePath.isEmpty() && !saveStateFile(statePath, changed, why))
            std::fprintf(stderr, "kx51-sim：无法保存状态文件 %s（%s）\n", qUtf8Printable(statePath), qUtf8Printable(why));
    });
    // Without --listen the module sits on a pseudo-terminal; otherwise it serves the given network
    // address.
    if (!(options.listen.isEmpty() ? server.open(error) : server.listen(options.listen, error)))
        return fail(error);
    if (!options.linkPath.isEmpty() && !makeLink(options.linkPath, server.slavePath(), error))
        return fail(error);

    // The path (or the address) ends the first line: scripts and tests take
    // it from there.
    if (options.listen.isEmpty())
        std::printf("kx51-sim：模块已就绪，终端 %s\n", qUtf8Printable(server.slavePath()));
    else
        std::printf("kx51-sim：模块已就绪，地址 %s\n", qUtf8Printable(server.servedAt()));
    if (!options.linkPath.isEmpty())
        std::printf("kx51-sim：符号链接 %s\n", qUtf8Printable(options.linkPath));
    std::fflush(stdout);

    QString stopError;
    const qintptr stop = stopSignalHandle(stopError);
    // The && keeps run from starting when no stop handle could be had.
    const bool served = stop >= 0 && server.run(stop, error);
    // The link is removed whether serving ended well or not, before any error is reported.
    if (!options.linkPath.isEmpty())
        removeLink(options.linkPath, server.slavePath());
    if (stop < 0)
        return fail(stopError);
    return served ? 0 : fail(error);
}
