/*
 * Compares a module with a configuration file. runDiff loads the file first, then runs one DiffJob
 * per module. Each job reads only the fields the file gives, and it reports the differences both
 * as text and as a JSON object. A file that fails to load ends the command with ExitUsage before
 * any module is touched.
 */
#include "cli/diff_command.h"

#include "cli/config_file.h"
#include "cli/config_view.h"
#include "cli/module_command.h"

namespace kx51::cli {

namespace {

class DiffJob : public ModuleJob {
public:
    DiffJob(const QString &port, const LineOptions &options, const ConfigDocument &file, QString fileName)
        : ModuleJob(port, options), file_(file), fileName_(std::move(fileName))
    {
    }

private:
    void begin() override
    {
        // Only what the file gives is read and compared.
        readModuleToEnd(file_.present, QStringLiteral("读取"), [this](const ModuleConfig &module) {
            // Fields outside file_.present are dropped even when they differ, so a partial file
            // checks only what it names.
            const FieldSet differing = diff(module, file_.config) & file_.present;
            report_.json = {{"file", fileName_},
                            {"compared", file_.present.size()},
                            {"differences", diffJson(module, file_.config, differing)}};
            if (differing.isEmpty()) {
                report_.text = QStringLiteral("模块与文件一致（比较了 %1 项）。\n").arg(file_.present.size());
                finish(ExitOk);
                return;
            }
            report_.text = diffTable(module, file_.config, differing);
            // Differences end with ExitDiffers, which the fleet printer treats like success: its
            // message goes out as a note, not as an error.
            finish(ExitDiffers, QStringLiteral("模块与文件有 %1 项不同（比较了 %2 项）。")
                                    .arg(differing.size())
                                    .arg(file_.present.size()));
        });
    }

    ConfigDocument file_;
    QString fileName_;
};

}  // namespace

int runDiff(const Invocation &inv, Context &context)
{
    QString error;
    const auto file = loadConfigFile(inv.arguments.value(0), error);
    if (!file) {
        context.console.error(error);
        return ExitUsage;
    }
    return runOnModules(inv, context, [&](const QString &port, const LineOptions &options, bool) {
        return new DiffJob(port, options, *file, inv.arguments.value(0));
    });
}

}  // namespace kx51::cli
