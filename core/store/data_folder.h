// Where the tool keeps what it writes on its own: backups before a write and
// the log of every port, under the user's data folder
// (~/.local/share/kx51 on Linux). They hold phone numbers, alarm texts and
// line traffic, so the data folder and every folder in it are the user's
// alone (0700), and so is every file the tool writes there (0600).
#pragma once

#include <QDateTime>
#include <QString>

namespace kx51 {

QString dataFolder();
QString defaultLogFolder();  // <data>/logs
QString backupFolder();      // <data>/backups

// A port as part of a file name: "/dev/ttyUSB0" -> "ttyUSB0",
// "/dev/pts/3" -> "pts-3", "/tmp/kx51-port" -> "tmp-kx51-port",
// "rfc2217://10.1.3.20:4001" -> "rfc2217-10.1.3.20:4001", a module's name
// "3号泵站" as it is. Never a "/".
QString portFileName(const QString &port);

// Makes the folder when missing. Inside the data folder, every level from
// the data folder down is made 0700, and one made looser before is
// tightened. Elsewhere (a folder the user named) the folder is only made.
bool ensureFolder(const QString &folder);

// "<folder>/<port>-<yyyyMMdd-HHmmss-zzz><suffix>"; the folder is made when
// missing (ensureFolder).
QString datedFile(const QString &folder, const QString &port, const QDateTime &at, const QString &suffix);

}  // namespace kx51
