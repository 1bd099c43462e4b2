/*
 * Finds the data folder and its logs and backups folders, makes folders when asked, and builds and
 * recognises the tool's dated file names. ensureFolder checks every level from the data folder
 * down through usePrivateFolder and stops at the first level that cannot be used. datedFile calls
 * ensureFolder before it builds a name from portFileName and a millisecond stamp.
 */
#include "core/store/data_folder.h"

#include "core/store/private_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace kx51 {

using folder::DataFolderTexts;
using folder::fail;
using folder::shown;

// ~/.local/share/kx51 on Linux; %LOCALAPPDATA%\kx51 on Windows, which
// stays on this machine (backups and logs are no roaming profile's).
QString dataFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation); }

QString defaultLogFolder() { return dataFolder() + QStringLiteral("/logs"); }

QString backupFolder() { return dataFolder() + QStringLiteral("/backups"); }

bool isDatedFileName(const QString &name)
{
    // Anchored, so the whole name must match; the three digit groups are the "yyyyMMdd-HHmmss-zzz"
    // stamp datedFile writes. Static, so the pattern is compiled once.
    static const QRegularExpression dated(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(.+-\d{8}-\d{6}-\d{3}(\.kx51\.json|\.json|\.log))")));
    return dated.match(name).hasMatch();
}

bool ensureFolder(const QString &folder, QString *error)
{
    // Both paths are cleaned and made absolute so that spellings with "." or ".." of one folder
    // compare equal.
    const QString data = QDir::cleanPath(QDir(dataFolder()).absolutePath());
    const QString target = QDir::cleanPath(QDir(folder).absolutePath());
    // The prefix check includes the "/" so that a sibling such as "<data>x" counts as outside and
    // is only made.
    if (target != data && !target.startsWith(data + QLatin1Char('/'))) {
        if (QDir().mkpath(target))
            return true;
        return fail(error, DataFolderTexts::tr("无法建立文件夹 %1").arg(shown(target)));
    }
    // Above the data folder the system's usual modes apply.
    QDir().mkpath(QFileInfo(data).absolutePath());
    QString level = data;
    // Example: the target "<data>/backups" gives below = ["backups"], so the levels checked are
    // <data>, then <data>/backups. When the target is the data folder itself, below is empty and
    // only the k = -1 pass runs.
    const QStringList below = target.mid(data.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype k = -1; k < below.size(); ++k) {
        if (k >= 0)
            level += QLatin1Char('/') + below[k];
        if (!usePrivateFolder(level, error))
            return false;
    }
    return true;
}

QString datedFile(const QString &folder, const QString &port, const QDateTime &at, const QString &suffix,
                  QString *error)
{
    // An empty path means failure, and ensureFolder has already put the reason in error.
    if (!ensureFolder(folder, error))
        return {};
    return QDir(folder).filePath(portFileName(port) + QLatin1Char('-') +
                                 at.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + suffix);
}

}  // namespace kx51
