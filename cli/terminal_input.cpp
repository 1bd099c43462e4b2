/*
 * Decides whether a typed answer means yes, ignoring surrounding blanks and letter case.
 */
#include "cli/terminal_input.h"

namespace kx51::cli {

bool isYes(const QString &answer)
{
    const QString a = answer.trimmed().toLower();
    return a == QLatin1String("y") || a == QLatin1String("yes") || a == QStringLiteral("是");
}

}  // namespace kx51::cli
