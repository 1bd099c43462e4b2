#include "core/store/data_folder.h"

#include "core/link/line_address.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>

namespace kx51 {

QString dataFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

QString defaultLogFolder() { return dataFolder() + QStringLiteral("/logs"); }

QString backupFolder() { return dataFolder() + QStringLiteral("/backups"); }

namespace {

// Letters (any script), digits, "-", "_" and "." stay; so does ":" when
// asked; anything else, "/" above all, becomes "-".
QString safeName(QString name, bool keepColon)
{
    for (QChar &c : name) {
        const bool kept = c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')
            || c == QLatin1Char('.') || (keepColon && c == QLatin1Char(':'));
        if (!kept)
            c = QLatin1Char('-');
    }
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name;
}

}  // namespace

QString portFileName(const QString &port)
{
    // An address reads as itself: "rfc2217://10.1.3.20:4001?quiet=300"
    // -> "rfc2217-10.1.3.20:4001"; its options name no other module.
    if (const std::optional<LineAddress> a = parseLineAddress(port); a && a->isNetwork()) {
        const QString scheme = a->kind == LineAddress::Kind::Rfc2217 ? QStringLiteral("rfc2217") : QStringLiteral("tcp");
        return safeName(QStringLiteral("%1-%2:%3").arg(scheme, a->host).arg(a->port), true);
    }
    QString name = port;
    if (name.startsWith(QStringLiteral("/dev/")))
        name.remove(0, 5);
    while (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = safeName(name, false);
    return name.isEmpty() ? QStringLiteral("port") : name;
}

namespace {

// Files an older version left readable by others: the user's alone now.
void tightenFilesIn(const QString &folder)
{
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        struct stat st {};
        const QByteArray local = QFile::encodeName(file.filePath());
        if (::lstat(local.constData(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            ::chmod(local.constData(), st.st_mode & S_IRWXU);
    }
}

}  // namespace

bool ensureFolder(const QString &folder)
{
    const QString data = QDir::cleanPath(QDir(dataFolder()).absolutePath());
    const QString target = QDir::cleanPath(QDir(folder).absolutePath());
    if (target != data && !target.startsWith(data + QLatin1Char('/')))
        return QDir().mkpath(target);
    // Above the data folder the system's usual modes apply.
    QDir().mkpath(QFileInfo(data).absolutePath());
    QString level = data;
    const QStringList below = target.mid(data.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype k = -1; k < below.size(); ++k) {
        if (k >= 0)
            level += QLatin1Char('/') + below[k];
        const QByteArray local = QFile::encodeName(level);
        if (::mkdir(local.constData(), S_IRWXU) != 0) {
            if (errno != EEXIST || ::chmod(local.constData(), S_IRWXU) != 0)
                return false;
            tightenFilesIn(level);
        }
    }
    return true;
}

QString datedFile(const QString &folder, const QString &port, const QDateTime &at, const QString &suffix)
{
    ensureFolder(folder);
    return QDir(folder).filePath(portFileName(port) + QLatin1Char('-') +
                                 at.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + suffix);
}

}  // namespace kx51
