#include "core/store/backups.h"

#include "core/config/config_json.h"
#include "core/store/data_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace kx51 {

namespace {

const QString StampFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");
constexpr qsizetype StampChars = 19;

// The backups this process made: each has been named to someone.
QMutex &madeLock()
{
    static QMutex lock;
    return lock;
}

QSet<QString> &madeHere()
{
    static QSet<QString> paths;
    return paths;
}

bool madeHereContains(const QString &path)
{
    const QMutexLocker locker(&madeLock());
    return madeHere().contains(QFileInfo(path).absoluteFilePath());
}

// A date and time as datedFile writes them: digits where they belong, and
// a day and time that exist. Read by hand, as a fleet's folder holds tens
// of thousands of names and the date parser weighs each against the time
// zone.
bool isStamp(QStringView s)
{
    if (s.size() != StampChars || s[8] != u'-' || s[15] != u'-')
        return false;
    const auto number = [&s](qsizetype from, qsizetype count) {
        int n = 0;
        for (qsizetype k = from; k < from + count; ++k) {
            if (!s[k].isDigit() || s[k].unicode() > u'9')
                return -1;
            n = n * 10 + (s[k].unicode() - u'0');
        }
        return n;
    };
    return QDate::isValid(number(0, 4), number(4, 2), number(6, 2)) &&
           QTime::isValid(number(9, 2), number(11, 2), number(13, 2), number(16, 3));
}

// "<name>-<stamp>.kx51.json" (older backups of kx51ctl end in plain
// ".json"): the name and the stamp, or nothing for any other file.
std::optional<std::pair<QString, QString>> nameAndStamp(const QString &file)
{
    QStringView rest(file);
    if (rest.endsWith(QLatin1String(BackupSuffix)))
        rest.chop(qsizetype(sizeof BackupSuffix) - 1);
    else if (rest.endsWith(QLatin1String(".json")))
        rest.chop(5);
    else
        return std::nullopt;
    if (rest.size() < StampChars + 2 || rest[rest.size() - StampChars - 1] != u'-')
        return std::nullopt;
    const QStringView stamp = rest.last(StampChars);
    if (!isStamp(stamp))
        return std::nullopt;
    return std::make_pair(rest.first(rest.size() - StampChars - 1).toString(), stamp.toString());
}

}  // namespace

std::optional<QString> saveBackup(const ModuleConfig &config, const FieldSet &fields, const QString &port,
                                  QString &error, const QDateTime &at)
{
    BackupRun run(backupFolder());
    return run.save(config, fields, port, error, at);
}

QList<BackupFile> listBackups(const QString &folder)
{
    QList<BackupFile> out;
    const QDir dir(folder);
    for (const QString &file : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        const auto named = nameAndStamp(file);
        if (!named)
            continue;
        const QDateTime taken = QDateTime::fromString(named->second, StampFormat);
        if (taken.isValid())
            out << BackupFile{dir.filePath(file), named->first, taken};
    }
    std::sort(out.begin(), out.end(), [](const BackupFile &a, const BackupFile &b) {
        return a.taken != b.taken ? a.taken > b.taken : a.path > b.path;
    });
    return out;
}

BackupRun::BackupRun(const QString &folder) : folder_(folder) {}

std::optional<QString> BackupRun::save(const ModuleConfig &config, const FieldSet &fields, const QString &port,
                                       QString &error, const QDateTime &at)
{
    // Written outside the lock: a sync to disk takes milliseconds, and
    // those of several threads share the file system's journal.
    const QString path = datedFile(folder_, port, at, QLatin1String(BackupSuffix), &error);
    if (path.isEmpty() || !writeJsonFile(path, configToJson(config, fields), error, FileAccess::Private))
        return std::nullopt;
    {
        const QMutexLocker locker(&madeLock());
        madeHere().insert(QFileInfo(path).absoluteFilePath());
    }
    const QMutexLocker locker(&lock_);
    listOnce();
    const auto named = nameAndStamp(QFileInfo(path).fileName());
    if (!named)
        return path;  // no time in its name to weigh it by (`at` not a valid time)
    QList<Stamped> &backups = byName_[named->first];
    if (std::none_of(backups.cbegin(), backups.cend(), [&path](const Stamped &b) { return b.path == path; }))
        backups << Stamped{named->second, path};
    pruneListed(backups, KeptBackups);
    return path;
}

void BackupRun::listOnce()
{
    if (std::exchange(listed_, true))
        return;
    const QDir dir(folder_);
    for (const QString &file : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        if (const auto named = nameAndStamp(file))
            byName_[named->first] << Stamped{named->second, dir.filePath(file)};
    }
}

void BackupRun::pruneListed(QList<Stamped> &backups, int keep)
{
    std::sort(backups.begin(), backups.end(), [](const Stamped &a, const Stamped &b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.path > b.path;
    });
    QList<Stamped> kept;
    for (const Stamped &backup : std::as_const(backups)) {
        if (kept.size() < keep || madeHereContains(backup.path))
            kept << backup;
        else
            QFile::remove(backup.path);
    }
    backups = kept;
}

}  // namespace kx51
