// A command line as kx51ctl understood it, and what every command runs with.
#pragma once

#include "cli/console.h"
#include "cli/interrupt_watch.h"

#include <QString>
#include <QStringList>

namespace kx51::cli {

struct Invocation {
    QString command;         // "read", "phones import", "password set"
    QStringList arguments;   // what follows the command's words

    // Every command.
    QStringList ports;       // --port, in order
    QString portsFile;       // --ports-from
    QString logFolder;       // --log-dir, else the data folder's
    bool json = false;
    bool quiet = false;
    bool fast = false;

    // Some commands.
    QString output;          // read -o
    QString format;          // read --format: "json" or "table"
    bool noPhones = false;   // read, write
    bool dryRun = false;     // write
    bool noVerify = false;   // write
    bool yes = false;        // factory-reset
};

struct Context {
    Console &console;
    InterruptWatch &watch;
};

}  // namespace kx51::cli
