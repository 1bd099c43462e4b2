// The data folder's levels on Windows. The folder is under %LOCALAPPDATA%,
// whose access list (the user, the system and the administrators) every
// folder and file made in it inherits: nothing is narrowed here. Owners and
// links are POSIX checks; a level need only be a folder.
#include "core/store/private_folder.h"

#include "core/config/system_text_win.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace kx51 {

using folder::DataFolderTexts;
using folder::fail;

bool usePrivateFolder(const QString &path, QString *error)
{
    const QString shown = QDir::toNativeSeparators(path);
    const std::wstring wide = shown.toStdWString();
    if (::CreateDirectoryW(wide.c_str(), nullptr))
        return true;
    const DWORD made = ::GetLastError();
    if (made != ERROR_ALREADY_EXISTS)
        return fail(error, DataFolderTexts::tr("无法建立文件夹 %1（%2）").arg(shown, windowsErrorText(made)));
    if (!QFileInfo(path).isDir())
        return fail(error, DataFolderTexts::tr("%1 不是文件夹").arg(shown));
    return true;
}

}  // namespace kx51
