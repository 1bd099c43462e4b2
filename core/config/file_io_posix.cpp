#include "core/config/file_io.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx51 {

namespace {

// The translators' context of what the user is told about files.
struct FileTexts {
    Q_DECLARE_TR_FUNCTIONS(FileTexts)
};

QString systemDetail(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString failureText(int error)
{
    switch (error) {
    case ENOENT: return FileTexts::tr("文件不存在");
    case ENOTDIR: return FileTexts::tr("文件不存在（路径中有一段不是文件夹）");
    case EACCES:
    case EPERM: return FileTexts::tr("没有读取这个文件的权限");
    case ELOOP: return FileTexts::tr("符号链接太多，可能指回了自己");
    case ENAMETOOLONG: return FileTexts::tr("路径太长");
    case EISDIR: return FileTexts::tr("是一个文件夹，不是文件");
    default: return FileTexts::tr("无法读取（%1）").arg(systemDetail(error));
    }
}

// Why a file of this kind is not read, or empty for a regular file.
QString kindRefusal(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return FileTexts::tr("是一个文件夹，不是文件");
    if (S_ISFIFO(mode))
        return FileTexts::tr("是一个管道（FIFO），不是普通文件");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileTexts::tr("是一个设备，不是普通文件");
    if (S_ISSOCK(mode))
        return FileTexts::tr("是一个套接字，不是普通文件");
    return FileTexts::tr("不是普通文件");
}

QString tooLargeText() { return FileTexts::tr("文件太大（超过 1 MiB 的上限）"); }

}  // namespace

std::optional<QByteArray> readFileBytes(const QString &path, QString &error)
{
    const QByteArray local = QFile::encodeName(path);
    if (path.isEmpty()) {
        error = failureText(ENOENT);
        return std::nullopt;
    }
    // The kind is looked at before opening: opening a FIFO would wait for a
    // writer, and a device may do anything on open.
    struct stat st {};
    if (::stat(local.constData(), &st) != 0) {
        error = failureText(errno);
        return std::nullopt;
    }
    if (const QString refusal = kindRefusal(st.st_mode); !refusal.isEmpty()) {
        error = refusal;
        return std::nullopt;
    }
    if (st.st_size > MaxFileBytes) {
        error = tooLargeText();
        return std::nullopt;
    }
    // The path may have been swapped for something else since: O_NONBLOCK
    // keeps the open itself from waiting, and the kind is checked again on
    // what was opened.
    int fd = -1;
    do {
        fd = ::open(local.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = failureText(errno);
        return std::nullopt;
    }
    const auto fail = [&](const QString &why) {
        ::close(fd);
        error = why;
        return std::nullopt;
    };
    if (::fstat(fd, &st) != 0)
        return fail(failureText(errno));
    if (const QString refusal = kindRefusal(st.st_mode); !refusal.isEmpty())
        return fail(refusal);
    if (st.st_size > MaxFileBytes)
        return fail(tooLargeText());
    // Room for the size it has, and one byte more to tell a file that grew
    // since; one that did gets room up to one byte beyond the limit.
    QByteArray bytes(qint64(st.st_size) + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < MaxFileBytes + 1) {
        if (got == bytes.size())
            bytes.resize(MaxFileBytes + 1);
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(failureText(errno));
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got > MaxFileBytes) {
        error = tooLargeText();
        return std::nullopt;
    }
    bytes.truncate(got);
    return bytes;
}

namespace {

// Why a file cannot be written at `path`, when the folder or the path itself
// tells; empty when it should be writable.
QString writeRefusal(const QString &path)
{
    const QByteArray local = QFile::encodeName(path);
    struct stat st {};
    if (::stat(local.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return FileTexts::tr("是一个文件夹，不是文件");
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return FileTexts::tr("文件夹不存在");
    // A temporary file is made beside the target, so the folder must take one.
    if (::access(folder.constData(), W_OK | X_OK) != 0) {
        if (errno == EACCES || errno == EPERM)
            return FileTexts::tr("没有在这个文件夹中写入的权限");
        if (errno == EROFS)
            return FileTexts::tr("文件夹在只读的文件系统上");
    }
    return {};
}

}  // namespace

bool writeFileWhole(const QString &path, const QByteArray &bytes, FileAccess access, QString &error)
{
    if (const QString refusal = writeRefusal(path); !refusal.isEmpty()) {
        error = refusal;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = FileTexts::tr("无法写入（%1）").arg(file.errorString());
        return false;
    }
    // The temporary file takes the old file's mode; a private one is
    // narrowed before anything is in it.
    if (access == FileAccess::Private && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        error = FileTexts::tr("无法写入（%1）").arg(systemDetail(errno));
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        error = FileTexts::tr("无法写入（%1）").arg(file.errorString());
        return false;
    }
    return true;
}

}  // namespace kx51
