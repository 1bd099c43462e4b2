// kx51: configure and service the KX51M0203 SMS alarm module.
//   kx51 [--lang zh|en] [PORT...]
//                    PORT: device paths to add to the port list (a pty, a
//                    socat link), or addresses of modules behind serial
//                    device servers (tcp://HOST:PORT, rfc2217://HOST:PORT);
//                    the first one is selected. --lang: the
//                    language of this run, whatever the menu has chosen.
#include "gui/shell/app.h"
#include "gui/shell/language.h"
#include "gui/shell/port_window.h"
#include "gui/kit/ui_kit.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <cstdio>

namespace {

// The options, described for --help.
struct Options {
    QCommandLineParser parser;
    QCommandLineOption exitWhenShown{QStringLiteral("exit-when-shown"),
                                     QStringLiteral("Quit once the first window has been painted "
                                                    "(for start-up measurements).")};
    QCommandLineOption lang{QStringLiteral("lang"),
                            QStringLiteral("The language of the windows for this run: zh (Chinese) or en (English). "
                                           "Without it, the one chosen in the language menu; Chinese at first."),
                            QStringLiteral("zh|en")};
    Options()
    {
        parser.setApplicationDescription(QStringLiteral("Configures and services the KX51M0203 SMS alarm module."));
        parser.addHelpOption();
        parser.addPositionalArgument(QStringLiteral("port"), QStringLiteral("Serial device paths, or network addresses (tcp://HOST:PORT, "
                                                                    "rfc2217://HOST:PORT), to add to the port list."),
                                     QStringLiteral("[port...]"));
        parser.addOption(exitWhenShown);
        parser.addOption(lang);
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
    // Before any window: each sets its texts as it is built.
    const std::optional<kx51::Language> language = kx51::languageOfRun(options.parser.value(options.lang));
    if (!language) {
        std::fprintf(stderr, "kx51: unknown language \"%s\" (zh or en)\n", qPrintable(options.parser.value(options.lang)));
        return 1;
    }
    kx51::installLanguage(*language);

    QFont font = QApplication::font();
    font.setPointSize(9);
    QApplication::setFont(font);

    kx51::App app(options.parser.positionalArguments());
    if (options.parser.isSet(options.exitWhenShown))
        kx51::ui::quitAfterFirstPaint(app.form1());
    app.form1()->show();
    return QApplication::exec();
}
