// The system's own words for a Win32 error code, in the user's language
// (FormatMessageW), for the detail in parentheses after ours. Qt's
// qt_error_string() takes a few Win32 codes for C library errors.
#pragma once

#include <QString>

#include <windows.h>

namespace kx51 {

inline QString windowsErrorText(DWORD error)
{
    wchar_t *text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString words = length > 0 ? QString::fromWCharArray(text, int(length)).trimmed() : QString();
    ::LocalFree(text);
    if (words.endsWith(QLatin1Char('.')))
        words.chop(1);
    return words.isEmpty() ? QStringLiteral("Windows error %1").arg(error) : words;
}

}  // namespace kx51
