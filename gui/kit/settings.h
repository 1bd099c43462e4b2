// What the windows remember between runs: one settings store for the whole
// tool, under the user's configuration folder (~/.config/kx51/kx51.conf).
#pragma once

#include <QSettings>

namespace kx51 {

namespace setting {
inline constexpr char ReadBack[] = "write/readBack";  // bool: read back after "设  置"
inline constexpr char Language[] = "ui/language";     // "zh" (default) or "en"
// QStringList: network addresses that opened, the most recent first
inline constexpr char RecentAddresses[] = "network/recentAddresses";
// QStringList: the lines (addresses or device paths) last connected at the fast pace
inline constexpr char FastPaceLines[] = "line/fastPace";
}  // namespace setting

inline QSettings appSettings()
{
    return QSettings(QStringLiteral("kx51"), QStringLiteral("kx51"));
}

}  // namespace kx51
