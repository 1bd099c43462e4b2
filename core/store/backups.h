// Backups of a module's configuration, taken before anything changes it:
// one configuration file per backup in <data>/backups, named after the port
// (portFileName) and the time. kx51ctl and the windows share the folder.
//
// Of each module the newest KeptBackups are kept, by the time in their
// names; a backup this process made is never removed, so a path the tool
// has named to the user is there when it ends, even beside backups dated
// in the future by a clock that was once wrong. Only files named as the
// tool names a backup of that module are ever removed.
#pragma once

#include "core/model/fields.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <optional>

namespace kx51 {

constexpr int KeptBackups = 50;
inline constexpr char BackupSuffix[] = ".kx51.json";

struct BackupFile {
    QString path;
    QString port;    // as in the file name (portFileName): "3号泵站", "ttyUSB0~9c1d3e0a"
    QDateTime taken;
};

// Writes the given fields of the configuration as a backup of the module on
// `port`, then removes that module's oldest backups beyond KeptBackups.
// Returns the file's path, or nullopt with the reason.
std::optional<QString> saveBackup(const ModuleConfig &config, const FieldSet &fields, const QString &port,
                                  QString &error, const QDateTime &at = QDateTime::currentDateTime());

// The backups in the folder, newest first.
QList<BackupFile> listBackups(const QString &folder);

// The backups of many modules in one run (kx51ctl and a fleet): the folder
// is read once, at the first save, and each save then weighs its module's
// backups alone, where saveBackup reads the whole folder (fifty backups of
// every module) each time. What another program changes in the folder
// during the run is not seen: a backup it adds is kept this time, one it
// removes is passed over. save() may be called from several threads at once.
class BackupRun {
public:
    explicit BackupRun(const QString &folder);
    BackupRun(const BackupRun &) = delete;
    BackupRun &operator=(const BackupRun &) = delete;

    // As saveBackup, in this run's folder.
    std::optional<QString> save(const ModuleConfig &config, const FieldSet &fields, const QString &port,
                                QString &error, const QDateTime &at = QDateTime::currentDateTime());

private:
    struct Stamped {
        QString stamp;  // "yyyyMMdd-HHmmss-zzz": sorts as the times it names
        QString path;
    };
    void listOnce();
    void pruneListed(QList<Stamped> &backups, int keep);

    const QString folder_;
    QMutex lock_;
    bool listed_ = false;
    QHash<QString, QList<Stamped>> byName_;  // by the port's file name
};

}  // namespace kx51
