// Backups of a module's configuration, taken before anything changes it:
// one configuration file per backup in <data>/backups, named after the port
// and the time, the newest KeptBackups kept. kx51ctl and the windows share
// the folder.
#pragma once

#include "core/model/fields.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace kx51 {

constexpr int KeptBackups = 50;
inline constexpr char BackupSuffix[] = ".kx51.json";

struct BackupFile {
    QString path;
    QString port;    // as in the file name: "ttyUSB0", "pts-3"
    QDateTime taken;
};

// Writes the given fields of the configuration as a backup of the module on
// `port`, then removes the oldest backups beyond KeptBackups. Returns the
// file's path, or nullopt with the reason.
std::optional<QString> saveBackup(const ModuleConfig &config, const FieldSet &fields, const QString &port,
                                  QString &error, const QDateTime &at = QDateTime::currentDateTime());

// The backups in the folder, newest first.
QList<BackupFile> listBackups(const QString &folder);
// Removes all but the newest `keep` backups of the folder.
void pruneBackups(const QString &folder, int keep);

}  // namespace kx51
