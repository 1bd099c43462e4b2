// kx51: configure and service the KX51M0203 SMS alarm module.
//   kx51 [PORT...]   PORT: device paths to add to the port list (a pty, a
//                    socat link); the first one is selected.
#include "gui/shell/app.h"
#include "gui/shell/port_window.h"
#include "gui/kit/ui_kit.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>

namespace {

// The options, described for --help.
struct Options {
    QCommandLineParser parser;
    QCommandLineOption exitWhenShown{QStringLiteral("exit-when-shown"),
                                     QStringLiteral("Quit once the first window has been painted "
                                                    "(for start-up measurements).")};
    Options()
    {
        parser.setApplicationDescription(QStringLiteral("Configures and services the KX51M0203 SMS alarm module."));
        parser.addHelpOption();
        parser.addPositionalArgument(QStringLiteral("port"), QStringLiteral("Serial device paths to add to the port list."),
                                     QStringLiteral("[port...]"));
        parser.addOption(exitWhenShown);
    }
};

bool asksForHelp(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-h" || arg == "--help" || arg == "--help-all" || arg == "-?")
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (asksForHelp(argc, argv)) {
        // Help needs no display.
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("kx51"));
        Options().parser.process(core);
        return 0;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kx51"));
    QApplication::setApplicationDisplayName(QString());

    Options options;
    options.parser.process(application);

    QFont font = QApplication::font();
    font.setPointSize(9);
    QApplication::setFont(font);

    kx51::App app(options.parser.positionalArguments());
    if (options.parser.isSet(options.exitWhenShown))
        kx51::ui::quitAfterFirstPaint(app.form1());
    app.form1()->show();
    return QApplication::exec();
}
