// Where the tool keeps what it writes on its own: backups before a write and
// the log of every port, under the user's data folder
// (~/.local/share/kx51 on Linux). They hold phone numbers, alarm texts and
// line traffic, so the data folder and every folder in it are the user's
// alone (0700), and so is every file the tool writes there (0600).
//
// The data folder and its folders are used only when each is a folder the
// user owns, or a symbolic link to one (followed, and the folder it leads
// to left as its owner set it). Anything else (a file, another user's
// folder, a link to one or to nothing) is refused with the reason: the
// tool writes nothing where it could change what is not the user's.
#pragma once

#include "core/store/file_names.h"

#include <QDateTime>
#include <QString>

namespace kx51 {

QString dataFolder();
QString defaultLogFolder();  // <data>/logs
QString backupFolder();      // <data>/backups

// Makes the folder when missing. Inside the data folder, every level from
// the data folder down must be the user's (above); one the tool made, or
// one that is really a folder, is made 0700, and the tool's own dated files
// in it that an older version left readable by others are made 0600 (the
// first time a process uses the folder); no other file is touched. Elsewhere (a folder the user named) the folder is
// only made. False, with the reason in `error`, when it cannot be used.
bool ensureFolder(const QString &folder, QString *error = nullptr);

// "<folder>/<portFileName>-<yyyyMMdd-HHmmss-zzz><suffix>"; the folder is
// made when missing (ensureFolder). Empty, with the reason in `error`, when
// the folder cannot be used.
QString datedFile(const QString &folder, const QString &port, const QDateTime &at, const QString &suffix,
                  QString *error = nullptr);

// Whether a file name is one datedFile makes (with ".log", ".kx51.json" or
// the plain ".json" of older backups).
bool isDatedFileName(const QString &name);

}  // namespace kx51
