// Reading and writing files on Windows. A path may name a device (NUL,
// CON, COM1 in any folder and with any extension, or anything under
// "\\.\"), a named pipe or a folder as well as a file; a device may do
// something when opened (a serial port changes its lines) and a pipe's
// server sees a client arrive, so those are refused by their name before
// anything is opened, and the kind of what was opened is checked again.
//
// Who may read a file the tool writes follows from its folder's access
// list: a file in the user's profile (the data folder under %LOCALAPPDATA%)
// is the user's, the system's and the administrators' only. There are no
// mode bits to narrow.
#include "core/config/file_io.h"

#include "core/config/device_names.h"
#include "core/config/system_text_win.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <windows.h>

namespace kx51 {

namespace {

// The translators' context of what the user is told about files.
struct FileTexts {
    Q_DECLARE_TR_FUNCTIONS(FileTexts)
};

QString failureText(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return FileTexts::tr("文件不存在");
    case ERROR_ACCESS_DENIED: return FileTexts::tr("没有读取这个文件的权限");
    case ERROR_CANT_RESOLVE_FILENAME: return FileTexts::tr("符号链接太多，可能指回了自己");
    case ERROR_FILENAME_EXCED_RANGE: return FileTexts::tr("路径太长");
    default: return FileTexts::tr("无法读取（%1）").arg(windowsErrorText(error));
    }
}

QString folderText() { return FileTexts::tr("是一个文件夹，不是文件"); }
QString deviceText() { return FileTexts::tr("是一个设备，不是普通文件"); }
QString pipeText() { return FileTexts::tr("是一个管道（FIFO），不是普通文件"); }
QString tooLargeText() { return FileTexts::tr("文件太大（超过 1 MiB 的上限）"); }

// Why a path is refused by its name alone, or empty. Windows opens a
// device for these names in every folder.
QString nameRefusal(const QString &native)
{
    const QString lower = native.toLower();
    if (lower.startsWith(QLatin1String("\\\\.\\pipe\\")) || lower.startsWith(QLatin1String("\\\\?\\pipe\\")) ||
        QRegularExpression(QStringLiteral(R"(\A\\\\[^\\]+\\pipe\\)")).match(lower).hasMatch())
        return pipeText();
    if (lower.startsWith(QLatin1String("\\\\.\\")) || lower.startsWith(QLatin1String("\\\\?\\globalroot")))
        return deviceText();
    if (isWindowsDeviceName(lower.mid(lower.lastIndexOf(QLatin1Char('\\')) + 1)))
        return deviceText();
    return {};
}

}  // namespace

std::optional<QByteArray> readFileBytes(const QString &path, QString &error)
{
    if (path.isEmpty()) {
        error = failureText(ERROR_FILE_NOT_FOUND);
        return std::nullopt;
    }
    const QString native = QDir::toNativeSeparators(path);
    if (const QString refusal = nameRefusal(native); !refusal.isEmpty()) {
        error = refusal;
        return std::nullopt;
    }
    const std::wstring wide = native.toStdWString();
    HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = failureText(::GetLastError());
        return std::nullopt;
    }
    const auto fail = [&](const QString &why) {
        ::CloseHandle(file);
        error = why;
        return std::nullopt;
    };
    // Opened with backup semantics, a folder opens too, and says so.
    switch (::GetFileType(file)) {
    case FILE_TYPE_DISK: break;
    case FILE_TYPE_PIPE: return fail(pipeText());
    case FILE_TYPE_CHAR: return fail(deviceText());
    default: return fail(FileTexts::tr("不是普通文件"));
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info))
        return fail(failureText(::GetLastError()));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return fail(folderText());
    const qint64 size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > MaxFileBytes)
        return fail(tooLargeText());
    // Room for the size it has, and one byte more to tell a file that grew
    // since; one that did gets room up to one byte beyond the limit.
    QByteArray bytes(size + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < MaxFileBytes + 1) {
        if (got == bytes.size())
            bytes.resize(MaxFileBytes + 1);
        DWORD n = 0;
        if (!::ReadFile(file, bytes.data() + got, DWORD(bytes.size() - got), &n, nullptr))
            return fail(failureText(::GetLastError()));
        if (n == 0)
            break;
        got += n;
    }
    ::CloseHandle(file);
    if (got > MaxFileBytes) {
        error = tooLargeText();
        return std::nullopt;
    }
    bytes.truncate(got);
    return bytes;
}

bool writeFileWhole(const QString &path, const QByteArray &bytes, FileAccess, QString &error)
{
    const QString native = QDir::toNativeSeparators(path);
    if (QFileInfo(path).isDir()) {
        error = folderText();
        return false;
    }
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        error = FileTexts::tr("文件夹不存在");
        return false;
    }
    if (const QString refusal = nameRefusal(native); !refusal.isEmpty()) {
        error = refusal;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = FileTexts::tr("无法写入（%1）").arg(file.errorString());
        return false;
    }
    return true;
}

}  // namespace kx51
