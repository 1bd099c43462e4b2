/*
 * Trims the name, then matches it in any case against the reserved device names, alone or followed
 * by a dot and anything.
 */
#include "core/config/device_names.h"

#include <QRegularExpression>

namespace kx51 {

bool isWindowsDeviceName(const QString &fileName)
{
    static const QRegularExpression device(
        QStringLiteral(R"(\A(con|prn|aux|nul|com[0-9¹²³]|lpt[0-9¹²³]|conin\$|conout\$)(\..*)?\z)"),
        QRegularExpression::CaseInsensitiveOption);
    return device.match(fileName.trimmed()).hasMatch();
}

}  // namespace kx51
