// The names of the files the tool makes for a module (backups, logs, the
// files of a fleet's read), and which addresses name the same line.
#pragma once

#include <QString>

namespace kx51 {

// The same line however its address is written: a network address with its
// scheme and host in lower case, its options dropped and an IP address in
// its usual form ("TCP://127.0.0.1:4001?quiet=300" -> "tcp://127.0.0.1:4001");
// a device path cleaned ("/dev/pts//3" -> "/dev/pts/3").
QString lineKey(const QString &address);

// A module's name or address as a file name, without extension. Different
// names never give one file, also where the file system ignores case:
//
//   "3号泵站", "pump-1"           as they are: a plain name in lower case
//   "泵站/1", "泵站 1", "Pump1"   "泵站-1~1b2c3d4e", "Pump1~…": a name that
//                                 had to change, or holds capitals, keeps
//                                 what it can and gets "~" and eight hex
//                                 digits of a hash of the name
//   "/dev/ttyUSB0"                "ttyUSB0~…"
//   "rfc2217://10.1.3.20:4001"    "rfc2217-10.1.3.20-4001~…" (options and
//                                 the case of the scheme name no other line)
//   "CON", "com1"                 "CON~…": a device name on Windows
//
// Only letters, digits, "-", "_" and "." are kept; never a character
// Windows refuses (<>:"/\|?*, control characters), a leading dot, a
// trailing dot or space. A long name is cut to KeptNameBytes (UTF-8) and
// gets its hash, so a dated name stays far below any file system's limit.
QString portFileName(const QString &port);

constexpr int KeptNameBytes = 96;

}  // namespace kx51
