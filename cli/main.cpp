// kx51ctl: the module from the command line, on the same core as the
// windows. See `kx51ctl --help`, the man page kx51ctl(1) and the README.
#include "cli/command_line.h"
#include "cli/exit_codes.h"
#include "core/link/system_texts.h"

#include <QCoreApplication>

using namespace kx51::cli;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The data folder (backups, logs) is the windows' one: ~/.local/share/kx51.
    QCoreApplication::setApplicationName(QStringLiteral("kx51"));
    // Our words are Chinese; the system's texts that Qt words (a refused
    // connection, an unknown host) follow them in Chinese too, as in the windows.
    const auto qtChinese = kx51::qtChineseTranslators();
    for (const auto &translator : qtChinese)
        QCoreApplication::installTranslator(translator.get());

    const ParsedCommandLine parsed = parseCommandLine(QCoreApplication::arguments());
    Console console(parsed.invocation.quiet);
    switch (parsed.kind) {
    case ParsedCommandLine::Error:
        console.error(QStringLiteral("kx51ctl：%1\n用 kx51ctl --help 查看用法。").arg(parsed.error));
        return ExitUsage;
    case ParsedCommandLine::Help:
        if (parsed.helpFor.isEmpty())
            console.out(generalHelp());
        for (const CommandEntry *command : parsed.helpFor)
            console.out(commandHelp(*command) + (command == parsed.helpFor.last() ? "" : "\n"));
        return ExitOk;
    case ParsedCommandLine::Version:
        console.out(versionText());
        return ExitOk;
    case ParsedCommandLine::Run:
        break;
    }
    InterruptWatch watch;
    Context context{console, watch};
    return parsed.command->run(parsed.invocation, context);
}
