// Dates and times as the windows show them: in the locale of the windows'
// language (installLanguage makes it the default), not the system's.
#pragma once

#include <QDateTime>
#include <QString>

namespace kx51 {

// The default locale's short date and short time, with seconds:
// "2026/12/14 15:44:07" in Chinese, "12/14/26 3:44:07 PM" in American English.
QString dateTimeText(const QDateTime &at);

}  // namespace kx51
