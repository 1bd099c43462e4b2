#include "platform_notes.h"

#include <QString>
#include <QtGlobal>

namespace kx51::test {

namespace {
QtMessageHandler logged = nullptr;

void filter(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support "))
        && (text.endsWith(QLatin1String("raise()")) || text.endsWith(QLatin1String("grabbing the keyboard"))))
        return;
    logged(type, context, text);
}
}  // namespace

void dropOffscreenNotes()
{
    // A second call (another script in the same run) keeps the first chain.
    const QtMessageHandler current = qInstallMessageHandler(filter);
    if (current != filter)
        logged = current;
}

}  // namespace kx51::test
