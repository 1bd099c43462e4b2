// kx51: configure and service the KX51M0203 SMS alarm module.
//   kx51 [PORT...]   PORT: device paths to add to the port list (a pty, a
//                    socat link); the first one is selected.
#include "gui/shell/app.h"
#include "gui/shell/port_window.h"
#include "gui/kit/ui_kit.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kx51"));
    QApplication::setApplicationDisplayName(QString());

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Configures and services the KX51M0203 SMS alarm module."));
    options.addHelpOption();
    options.addPositionalArgument(QStringLiteral("port"), QStringLiteral("Serial device paths to add to the port list."),
                                  QStringLiteral("[port...]"));
    const QCommandLineOption exitWhenShown(QStringLiteral("exit-when-shown"),
                                           QStringLiteral("Quit once the first window has been painted "
                                                          "(for start-up measurements)."));
    options.addOption(exitWhenShown);
    options.process(application);

    QFont font = QApplication::font();
    font.setPointSize(9);
    QApplication::setFont(font);

    kx51::App app(options.positionalArguments());
    if (options.isSet(exitWhenShown))
        kx51::ui::quitAfterFirstPaint(app.form1());
    app.form1()->show();
    return QApplication::exec();
}
