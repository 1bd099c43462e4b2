// Runs one job per port, all at once on the one event loop, and prints
// what they did: the result of a single module as it is, several modules
// each under its port and then one summary table (port, result, fields
// written, fields verified, time). Ctrl+C stops every job after the frame
// in flight.
#pragma once

#include "cli/console.h"
#include "cli/interrupt_watch.h"
#include "cli/module_job.h"

#include <QList>

namespace kx51::cli {

// Runs the jobs to their end and returns the exit code. Up to
// MostProgressLines modules show a progress line each; more, one line that
// counts them.
int runFleet(const QList<ModuleJob *> &jobs, Console &console, InterruptWatch &watch, bool json);
constexpr int MostProgressLines = 20;

// Raises the limit on open files as far as the system allows, and says
// whether that many modules at once stay within it: each holds its line and
// its log, and the program some more. Empty when they do; else why not and
// what to do, for the user, before anything is opened.
QString openFileShortage(int modules);

// The summary table of several modules.
QString summaryTable(const QList<ModuleReport> &reports);
// A module's --json object: port (its name, when it has one, and then its
// address), status, exit code, message, time, log, fields written and
// verified, and its result.
QJsonObject moduleJson(const ModuleReport &report);

}  // namespace kx51::cli
