#include "core/store/backups.h"

#include "core/config/config_json.h"
#include "core/store/data_folder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace kx51 {

namespace {
const QString StampFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");
}  // namespace

std::optional<QString> saveBackup(const ModuleConfig &config, const FieldSet &fields, const QString &port,
                                  QString &error, const QDateTime &at)
{
    const QString folder = backupFolder();
    const QString path = datedFile(folder, port, at, QLatin1String(BackupSuffix));
    if (!writeJsonFile(path, configToJson(config, fields), error, FileAccess::Private))
        return std::nullopt;
    pruneBackups(folder, KeptBackups);
    return path;
}

QList<BackupFile> listBackups(const QString &folder)
{
    // "<port>-<yyyyMMdd-HHmmss-zzz>.json", as datedFile names them (older
    // backups of kx51ctl end in plain ".json").
    static const QRegularExpression name(
        QRegularExpression::anchoredPattern(QStringLiteral(R"((.+)-(\d{8}-\d{6}-\d{3})(\.kx51)?\.json)")));
    QList<BackupFile> out;
    const QDir dir(folder);
    for (const QString &file : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        const QRegularExpressionMatch m = name.match(file);
        if (!m.hasMatch())
            continue;
        const QDateTime taken = QDateTime::fromString(m.captured(2), StampFormat);
        if (taken.isValid())
            out << BackupFile{dir.filePath(file), m.captured(1), taken};
    }
    std::sort(out.begin(), out.end(), [](const BackupFile &a, const BackupFile &b) {
        return a.taken != b.taken ? a.taken > b.taken : a.path > b.path;
    });
    return out;
}

void pruneBackups(const QString &folder, int keep)
{
    const QList<BackupFile> backups = listBackups(folder);
    for (qsizetype k = keep; k < backups.size(); ++k)
        QFile::remove(backups[k].path);
}

}  // namespace kx51
