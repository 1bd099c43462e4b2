/*
 * Loads the configuration file once, turns the options into one WriteRequest, and runs a WriteJob
 * with its own copy of that request on each chosen module. All the jobs share one BackupRun
 * through the shared pointer.
 */
#include "cli/write_command.h"

#include "cli/config_file.h"
#include "cli/module_command.h"
#include "cli/write_job.h"
#include "core/store/data_folder.h"

namespace kx51::cli {

int runWrite(const Invocation &inv, Context &context)
{
    QString error;
    const auto file = loadConfigFile(inv.arguments.value(0), error);
    // A file that cannot be loaded stops the command with ExitUsage before any module is run.
    if (!file) {
        context.console.error(error);
        return ExitUsage;
    }
    WriteRequest request;
    request.file = *file;
    // The whole module is read, so the backup holds all of it.
    request.readFields = inv.noPhones ? FieldSet::settings() : FieldSet::all();
    request.dryRun = inv.dryRun;
    request.verify = !inv.noVerify;
    request.json = inv.json;
    request.backups = std::make_shared<BackupRun>(backupFolder());
    return runOnModules(inv, context, [&](const QString &port, const LineOptions &options, bool) {
        return new WriteJob(port, options, request);
    });
}

}  // namespace kx51::cli
