// The exit status of kx51ctl. Documented in `kx51ctl --help`, the man page
// and the README; scripts rely on every value, so none may change meaning.
#pragma once

#include <QString>

namespace kx51::cli {

enum ExitCode : int {
    ExitOk = 0,
    ExitDiffers = 1,       // diff: the module and the file differ
    ExitUsage = 2,         // the command line, a file, or a question answered "no"
    ExitPort = 3,          // the port is missing, busy, refused, or was lost
    ExitSilent = 4,        // the module gave no valid answer
    ExitMismatch = 5,      // a written field reads back differently
    ExitFleet = 6,         // several modules did not all end alike
    ExitUnsent = 7,        // the run went to its end, but a field it meant to write was not sent
    ExitInterrupted = 130, // Ctrl+C (SIGINT) or SIGTERM
};

// "ok", "differs", "usage", "port", "silent", "mismatch", "fleet",
// "unsent", "interrupted": the status word of --json output.
QString statusWord(int code);
// The result column of the summary table: "成功", "模块无应答" ...
QString statusText(int code);

// One status for several modules: ExitInterrupted when the user stopped
// them, theirs when they all ended alike, else ExitFleet.
int combinedExitCode(const QList<int> &codes);

}  // namespace kx51::cli
