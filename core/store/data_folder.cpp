#include "core/store/data_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace kx51 {

QString dataFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

QString defaultLogFolder() { return dataFolder() + QStringLiteral("/logs"); }

QString backupFolder() { return dataFolder() + QStringLiteral("/backups"); }

QString portFileName(const QString &port)
{
    QString name = port;
    if (name.startsWith(QStringLiteral("/dev/")))
        name.remove(0, 5);
    while (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    for (QChar &c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_') && c != QLatin1Char('.'))
            c = QLatin1Char('-');
    }
    return name.isEmpty() ? QStringLiteral("port") : name;
}

QString datedFile(const QString &folder, const QString &port, const QDateTime &at, const QString &suffix)
{
    QDir().mkpath(folder);
    return QDir(folder).filePath(portFileName(port) + QLatin1Char('-') +
                                 at.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + suffix);
}

}  // namespace kx51
