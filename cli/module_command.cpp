/*
 * Turns the chosen ports into one ModuleJob per port and runs them together through runFleet,
 * whose result is the command's exit code. Ports come from --port and --ports-from, or from the
 * ports found on the machine when neither is given. perModulePath gives per-module output files to
 * the commands that write them.
 */
#include "cli/module_command.h"

#include "core/store/data_folder.h"
#include "cli/fleet.h"
#include "cli/port_choice.h"

#include <QDir>

namespace kx51::cli {

int runOnModules(const Invocation &inv, Context &context, const JobMaker &make)
{
    // The machine's ports are only listed when no port was given; otherwise an empty list is
    // passed, so choosePorts uses just the given ones.
    const PortChoice choice =
        choosePorts(inv.ports, inv.portsFile, inv.ports.isEmpty() && inv.portsFile.isEmpty() ? presentPorts() : QList<PortEntry>{});
    if (choice.ports.isEmpty()) {
        context.console.error(choice.error);
        return choice.exitCode;
    }
    if (!choice.note.isEmpty())
        context.console.note(choice.note);
    if (const QString shortage = openFileShortage(int(choice.ports.size())); !shortage.isEmpty()) {
        context.console.error(shortage);
        return ExitUsage;
    }
    LineOptions options;
    options.fast = inv.fast;
    options.logFolder = inv.logFolder.isEmpty() ? defaultLogFolder() : inv.logFolder;
    options.command = (QStringList{inv.command} + inv.arguments).join(QLatin1Char(' '));
    // Every job is parented to this local object, so all of them are deleted when the function
    // returns after runFleet.
    QObject owner;
    QList<ModuleJob *> jobs;
    for (const ChosenPort &port : choice.ports) {
        LineOptions own = options;
        own.address = port.address;
        // Two or more ports make severalPorts true, which tells a job to put its output file in a
        // folder rather than at the given path.
        ModuleJob *job = make(port.label(), own, choice.ports.size() > 1);
        job->setParent(&owner);
        jobs << job;
    }
    return runFleet(jobs, context.console, context.watch, inv.json);
}

QString perModulePath(const QString &given, const QString &port, bool severalPorts, const QString &suffix)
{
    if (!severalPorts)
        return given;
    QDir().mkpath(given);
    return QDir(given).filePath(portFileName(port) + suffix);
}

}  // namespace kx51::cli
