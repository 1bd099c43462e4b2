// Reading and writing the files the tool is handed or keeps. A path may
// name anything: a FIFO that no one writes (open() would wait for ever), a
// device that never ends (/dev/zero), a folder, a file of gigabytes. Only a
// regular file is opened, it is opened so that nothing can block, and no
// more than MaxFileBytes is read. Every refusal says why in the user's
// words; the system's own text only follows in parentheses.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kx51 {

// Far above any real configuration, phone list or port list.
constexpr qint64 MaxFileBytes = 1024 * 1024;

// The whole content of a regular file of at most MaxFileBytes, or nullopt
// with the reason ("文件不存在", "是一个管道（FIFO），不是普通文件" ...).
std::optional<QByteArray> readFileBytes(const QString &path, QString &error);

// Who may read a file the tool writes. Private: the owner only (0600),
// for what holds phone numbers, alarm texts or line traffic; an existing
// file is tightened too.
enum class FileAccess { Usual, Private };

// Written whole or not at all: a temporary file beside the target, synced
// and renamed over it.
bool writeFileWhole(const QString &path, const QByteArray &bytes, FileAccess access, QString &error);

}  // namespace kx51
