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

// Runs the jobs to their end and returns the exit code.
int runFleet(const QList<ModuleJob *> &jobs, Console &console, InterruptWatch &watch, bool json);

// The summary table of several modules.
QString summaryTable(const QList<ModuleReport> &reports);
// A module's --json object: port (its name, when it has one, and then its
// address), status, exit code, message, time, log, fields written and
// verified, and its result.
QJsonObject moduleJson(const ModuleReport &report);

}  // namespace kx51::cli
