// kx51ctl's command line: global options anywhere, then a command of one or
// two words and its arguments.
#pragma once

#include "cli/command_table.h"

namespace kx51::cli {

struct ParsedCommandLine {
    enum Kind { Run, Help, Version, Error };
    Kind kind = Error;
    const CommandEntry *command = nullptr;  // Run
    QList<const CommandEntry *> helpFor;    // Help; empty for the general help
    Invocation invocation;
    QString error;  // Error: what is wrong, in Chinese
};

// `arguments` begins with the program name.
ParsedCommandLine parseCommandLine(const QStringList &arguments);

QString generalHelp();
// "kx51ctl 0.1.0": the program's name and the project's version.
QString versionText();
QString commandHelp(const CommandEntry &command);

}  // namespace kx51::cli
