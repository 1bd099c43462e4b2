#include "core/store/backups.h"

#include "core/config/config_json.h"
#include "core/store/data_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace kx51 {

namespace {

const QString StampFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");

// The backups this process made: each has been named to someone.
QSet<QString> &madeHere()
{
    static QSet<QString> paths;
    return paths;
}

}  // namespace

std::optional<QString> saveBackup(const ModuleConfig &config, const FieldSet &fields, const QString &port,
                                  QString &error, const QDateTime &at)
{
    const QString folder = backupFolder();
    const QString path = datedFile(folder, port, at, QLatin1String(BackupSuffix), &error);
    if (path.isEmpty() || !writeJsonFile(path, configToJson(config, fields), error, FileAccess::Private))
        return std::nullopt;
    madeHere().insert(QFileInfo(path).absoluteFilePath());
    pruneBackups(folder, port, KeptBackups);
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

void pruneBackups(const QString &folder, const QString &port, int keep)
{
    const QString name = portFileName(port);
    int kept = 0;
    for (const BackupFile &backup : listBackups(folder)) {
        if (backup.port != name)
            continue;
        if (kept < keep || madeHere().contains(QFileInfo(backup.path).absoluteFilePath()))
            ++kept;
        else
            QFile::remove(backup.path);
    }
}

}  // namespace kx51
