// Every command and option of kx51ctl with its help text: the one place
// the parser, `--help` and `help COMMAND` read them from.
#pragma once

#include "cli/invocation.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kx51::cli {

struct OptionEntry {
    QStringList names;   // "o", "output": -o, --output
    QString valueName;   // empty for a switch
    QString description;
};

using Runner = int (*)(const Invocation &, Context &);

struct CommandEntry {
    QString name;              // "read", "phones import"
    QStringList arguments;     // placeholders of its arguments, all required
    QStringList options;       // first names of its own options
    QString summary;           // one line for the command list
    QString details;           // what it does, for `help COMMAND`
    QStringList examples;
    bool talksToModules = true;
    Runner run = nullptr;
};

const QList<OptionEntry> &globalOptions();
const QList<OptionEntry> &commandOptions();
const QList<CommandEntry> &commands();

// The command named by the first words; `used` tells how many words its name took.
const CommandEntry *findCommand(const QStringList &words, int &used);
const OptionEntry *findOption(const QString &name);

}  // namespace kx51::cli
