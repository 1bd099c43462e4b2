/*
 * Reads a module's whole configuration and hands it over in one of three forms: saved to a file,
 * as the JSON document itself, or as printed text (a table or indented JSON). runRead builds one
 * ReadJob per chosen port through runOnModules. Each job reads to the end, fills report_ in the
 * chosen form and then calls finish with its exit code.
 */
#include "cli/read_command.h"

#include "cli/config_view.h"
#include "cli/module_command.h"
#include "core/config/config_json.h"

#include <QJsonDocument>

namespace kx51::cli {

namespace {

class ReadJob : public ModuleJob {
public:
    ReadJob(const QString &port, const LineOptions &options, FieldSet fields, bool table, bool json, QString outputFile)
        : ModuleJob(port, options), fields_(fields), table_(table), json_(json), outputFile_(std::move(outputFile))
    {
    }

private:
    void begin() override
    {
        // The callback receives the configuration once the whole read has completed, and each of
        // its branches ends in finish with one exit code for this module.
        readModuleToEnd(fields_, QStringLiteral("读取"), [this](const ModuleConfig &config) {
            const QJsonObject document = configToJson(config, fields_);
            if (!outputFile_.isEmpty()) {
                QString error;
                // Phone numbers and alarm texts: the user's alone, as backups are.
                if (!writeJsonFile(outputFile_, document, error, FileAccess::Private)) {
                    finish(ExitUsage, QStringLiteral("无法保存 %1：%2").arg(outputFile_, error));
                    return;
                }
                // With -o the JSON result names only the file and a note tells the user where it
                // went; -o takes precedence over both --json and --format.
                report_.json = {{"file", outputFile_}};
                report_.notes << QStringLiteral("配置已保存到 %1").arg(outputFile_);
            } else if (json_) {
                report_.json = document;
                report_.jsonIsDocument = true;
            } else {
                // Only the form that will be printed: a fleet holds every
                // module's result until the end.
                report_.text = table_ ? configTable(config, fields_) : QString::fromUtf8(QJsonDocument(document).toJson());
            }
            finish(ExitOk);
        });
    }

    FieldSet fields_;
    bool table_;
    bool json_;
    QString outputFile_;
};

}  // namespace

int runRead(const Invocation &inv, Context &context)
{
    // --no-phones narrows both what is read from the module and what goes into the document to the
    // settings fields.
    const FieldSet fields = inv.noPhones ? FieldSet::settings() : FieldSet::all();
    const bool table = inv.format == QLatin1String("table");
    return runOnModules(inv, context, [&](const QString &port, const LineOptions &options, bool several) {
        // Each module's file name comes from perModulePath, given -o, the port, whether several
        // modules are handled and the extension.
        const QString file = inv.output.isEmpty() ? QString() : perModulePath(inv.output, port, several, ".kx51.json");
        return new ReadJob(port, options, fields, table, inv.json, file);
    });
}

}  // namespace kx51::cli
