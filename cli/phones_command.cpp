/*
 * Implements phones export and phones import by building jobs for runOnModules. Export reads only
 * the phone fields from each module and saves them as CSV, one file per module when there are
 * several. Import reads and checks the whole CSV before any port is chosen or opened, then hands
 * the numbers to a WriteJob on each port, every job sharing one backup run.
 */
#include "cli/phones_command.h"

#include "cli/config_view.h"
#include "cli/module_command.h"
#include "cli/phones_csv.h"
#include "core/config/file_io.h"
#include "core/store/data_folder.h"
#include "cli/write_job.h"

#include <QJsonArray>

namespace kx51::cli {

namespace {

class PhonesExportJob : public ModuleJob {
public:
    PhonesExportJob(const QString &port, const LineOptions &options, QString file)
        : ModuleJob(port, options), file_(std::move(file))
    {
    }

private:
    void begin() override
    {
        // readModuleToEnd ends the job on any incomplete read, so this continuation only sees a
        // complete one.
        readModuleToEnd(FieldSet::phones(), QStringLiteral("读取号码"), [this](const ModuleConfig &config) {
            // Phone numbers: the user's alone, as backups are.
            QString error;
            if (!writeFileWhole(file_, phonesCsv(config, FieldSet::phones()), FileAccess::Private, error)) {
                finish(ExitUsage, QStringLiteral("无法保存 %1：%2").arg(file_, error));
                return;
            }
            // The JSON result lists the numbers in slot order alongside the file's path.
            report_.json = {{"file", file_},
                            {"phones", QJsonArray::fromStringList(QStringList(config.phones.begin(), config.phones.end()))}};
            report_.notes << QStringLiteral("号码已保存到 %1").arg(file_);
            finish(ExitOk);
        });
    }

    QString file_;
};

}  // namespace

int runPhonesExport(const Invocation &inv, Context &context)
{
    return runOnModules(inv, context, [&](const QString &port, const LineOptions &options, bool several) {
        // With several ports the argument names a folder and each module's file is its port's file
        // name followed by .csv.
        return new PhonesExportJob(port, options, perModulePath(inv.arguments.value(0), port, several, ".csv"));
    });
}

int runPhonesImport(const Invocation &inv, Context &context)
{
    const QString path = inv.arguments.value(0);
    QString error;
    const auto bytes = readFileBytes(path, error);
    // A file that cannot be read stops the command before any port is touched.
    if (!bytes) {
        context.console.error(QStringLiteral("%1：%2").arg(path, error));
        return ExitUsage;
    }
    const PhonesCsv csv = parsePhonesCsv(*bytes);
    // One bad row refuses the whole import: no module is contacted and the exit code is ExitUsage.
    if (!csv.problems.isEmpty()) {
        context.console.error(QStringLiteral("%1 有错误，没有写入任何号码：\n  %2").arg(path, csv.problems.join("\n  ")));
        return ExitUsage;
    }
    WriteRequest request;
    request.file = csv.numbers;
    request.readFields = FieldSet::phones();
    // The shared pointer gives every job on every port the same BackupRun.
    request.backups = std::make_shared<BackupRun>(backupFolder());
    // The lambda captures request by reference; it is only called inside runOnModules, while
    // request still exists.
    return runOnModules(inv, context, [&](const QString &port, const LineOptions &options, bool) {
        return new WriteJob(port, options, request);
    });
}

}  // namespace kx51::cli
