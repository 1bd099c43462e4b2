#include "gui/kit/date_time_text.h"

#include <QLocale>

namespace kx51 {

QString dateTimeText(const QDateTime &at)
{
    // Seconds too, where the short time has none: the status bar's clock
    // ticks every second.
    const QLocale locale;
    QString time = locale.timeFormat(QLocale::ShortFormat);
    if (!time.contains(QLatin1Char('s')))
        time.replace(QStringLiteral("mm"), QStringLiteral("mm:ss"));
    return locale.toString(at.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(at.time(), time);
}

}  // namespace kx51
