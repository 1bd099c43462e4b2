// kx51's command line: the ports to add to the list, the language of the
// run, help and the version in that language, and a flag for start-up
// measurements that help does not list.
#pragma once

#include "gui/shell/language.h"

#include <QStringList>
#include <optional>

namespace kx51 {

struct StartOptions {
    enum Kind { Run, Help, Version, UnknownOption, MissingValue, SwitchGivenValue, UnknownLanguage };
    Kind kind = Run;
    // --lang, else the one chosen in the menu; also when the command line
    // is wrong, so that the message is in the user's language.
    Language language = Language::Chinese;
    QStringList wrong;    // the unknown options, the switch given a value, or the unknown language
    QStringList ports;    // device paths or network addresses, the first one selected
    bool exitWhenShown = false;
};

// Whether the arguments ask for help or the version: answered without a
// display, before the windows' application exists.
bool asksForText(int argc, char *argv[]);

// `arguments` begins with the program's name.
StartOptions readStartOptions(const QStringList &arguments);

// Installs the run's language (before any window: each sets its texts as
// it is built), then answers what asks for no window: help or the version
// ("kx51 0.1.0") on standard output, what is wrong on standard error.
// Returns the exit code then; nullopt when the windows should open.
std::optional<int> applyStartOptions(const StartOptions &options, const char *version);

// The text of --help, in the installed language.
QString startHelp();

}  // namespace kx51
