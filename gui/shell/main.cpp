// kx51: configure and service the KX51M0203 SMS alarm module.
//   kx51 [--lang zh|en] [PORT...]
//                    PORT: device paths to add to the port list (a pty, a
//                    socat link), or addresses of modules behind serial
//                    device servers (tcp://HOST:PORT, rfc2217://HOST:PORT);
//                    the first one is selected. --lang: the
//                    language of this run, whatever the menu has chosen.
// See `kx51 --help` (gui/shell/start_options.h).
#include "gui/shell/app.h"
#include "gui/shell/port_window.h"
#include "gui/shell/start_options.h"
#include "gui/kit/ui_kit.h"
#include "kx51_version.h"

#include <QApplication>
#include <QFont>

int main(int argc, char *argv[])
{
    if (kx51::asksForText(argc, argv)) {
        // Help and the version need no display.
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("kx51"));
        return kx51::applyStartOptions(kx51::readStartOptions(QCoreApplication::arguments()), kx51::Version)
            .value_or(0);
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kx51"));
    QApplication::setApplicationDisplayName(QString());

    const kx51::StartOptions options = kx51::readStartOptions(QApplication::arguments());
    // The language goes in before any window: each sets its texts as it is built.
    if (const std::optional<int> exitCode = kx51::applyStartOptions(options, kx51::Version))
        return *exitCode;

    QFont font = QApplication::font();
    font.setPointSize(9);
    QApplication::setFont(font);

    kx51::App app(options.ports);
    if (options.exitWhenShown)
        kx51::ui::quitAfterFirstPaint(app.form1());
    app.form1()->show();
    return QApplication::exec();
}
