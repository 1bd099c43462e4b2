// One level of the data folder, made ready for files that only the user may
// read, by this platform's rules: on Linux by owner and mode (0700, and the
// tool's dated files 0600); on Windows by the access list a folder in the
// user's profile inherits. Used by ensureFolder (data_folder.h).
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace kx51 {

// Makes the folder when missing. False, with the reason in `error`, when
// the path cannot be used as this level.
bool usePrivateFolder(const QString &path, QString *error);

// What the data folder's code on each platform shares in telling the user.
namespace folder {

// The translators' context of what the user is told about the data folder.
struct DataFolderTexts {
    Q_DECLARE_TR_FUNCTIONS(DataFolderTexts)
};

// A path as the user's system writes it.
inline QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// `why` into `error`, where one was asked for; always false.
inline bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

}  // namespace folder

}  // namespace kx51
