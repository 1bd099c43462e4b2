// The data folder's levels on a POSIX system: the user's own (by owner),
// 0700, and the tool's dated files in them 0600.
#include "core/store/private_folder.h"

#include "core/store/data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kx51 {

using folder::DataFolderTexts;
using folder::fail;
using folder::shown;

namespace {

QString systemText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The tool's own dated files an older version left readable by others:
// the user's alone now. Nothing else in the folder is touched.
void tightenDatedFilesIn(const QString &folder)
{
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!isDatedFileName(file.fileName()))
            continue;
        struct stat st {};
        const QByteArray local = QFile::encodeName(file.filePath());
        if (::lstat(local.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            ::chmod(local.constData(), st.st_mode & S_IRWXU);
    }
}

// Once a process: the files it writes itself are the user's alone from the
// start, and a fleet of a thousand modules would otherwise read the whole
// folder again for each module's log and backup.
void tightenDatedFilesOnceIn(const QString &folder)
{
    static QMutex lock;
    static QSet<QString> done;
    {
        const QMutexLocker locker(&lock);
        if (done.contains(folder))
            return;
        done.insert(folder);
    }
    tightenDatedFilesIn(folder);
}

}  // namespace

// One level of the data folder: made 0700 when missing; a folder of the
// user's tightened to 0700; a link to a folder of the user's followed, and
// that folder left as it is.
bool usePrivateFolder(const QString &path, QString *error)
{
    const QByteArray local = QFile::encodeName(path);
    if (::mkdir(local.constData(), S_IRWXU) == 0)
        return true;
    if (errno != EEXIST)
        return fail(error, DataFolderTexts::tr("无法建立文件夹 %1（%2）").arg(shown(path), systemText()));
    struct stat st {};
    if (::lstat(local.constData(), &st) != 0)
        return fail(error, DataFolderTexts::tr("无法使用文件夹 %1（%2）").arg(shown(path), systemText()));
    if (S_ISLNK(st.st_mode)) {
        struct stat target {};
        if (::stat(local.constData(), &target) != 0 || !S_ISDIR(target.st_mode) || target.st_uid != ::geteuid()) {
            const QString to = shown(QFileInfo(path).symLinkTarget());
            return fail(error, DataFolderTexts::tr("%1 是指向 %2 的符号链接，而 %2 不是本用户自己的文件夹")
                                   .arg(shown(path), to));
        }
    } else if (!S_ISDIR(st.st_mode)) {
        return fail(error, DataFolderTexts::tr("%1 不是文件夹").arg(shown(path)));
    } else if (st.st_uid != ::geteuid()) {
        return fail(error, DataFolderTexts::tr("文件夹 %1 属于其他用户").arg(shown(path)));
    } else if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(local.constData(), S_IRWXU) != 0) {
        return fail(error, DataFolderTexts::tr("无法使用文件夹 %1（%2）").arg(shown(path), systemText()));
    }
    tightenDatedFilesOnceIn(path);
    return true;
}

}  // namespace kx51
