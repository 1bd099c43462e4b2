/*
 * Loads a configuration file for diff and write, prefixing the fault of either stage, reading or
 * conversion, with the file's path.
 */
#include "cli/config_file.h"

namespace kx51::cli {

std::optional<ConfigDocument> loadConfigFile(const QString &path, QString &error)
{
    QString fault;
    const auto json = readJsonFile(path, fault);
    if (!json) {
        error = QStringLiteral("%1：%2").arg(path, fault);
        return std::nullopt;
    }
    ConfigReadOptions options;
    options.range = Range::Module;
    auto document = configFromJson(*json, options, fault);
    if (!document)
        error = QStringLiteral("%1：%2").arg(path, fault);
    // A failed conversion returns an empty optional, and error is set.
    return document;
}

}  // namespace kx51::cli
