// One level of the data folder, made ready for files that only the user may
// read, by this platform's rules: on Linux by owner and mode (0700, and the
// tool's dated files 0600); on Windows by the access list a folder in the
// user's profile inherits. Used by ensureFolder (data_folder.h).
#pragma once

#include <QString>

namespace kx51 {

// Makes the folder when missing. False, with the reason in `error`, when
// the path cannot be used as this level.
bool usePrivateFolder(const QString &path, QString *error);

}  // namespace kx51
