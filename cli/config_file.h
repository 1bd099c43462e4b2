// A configuration file given on the command line (diff, write).
#pragma once

#include "core/config/config_json.h"

namespace kx51::cli {

// Reads the file. Values are taken in the range a module can report, so a
// backup of a module restores as it was; what is actually written is
// checked against the writable rules once the differences are known.
// The error names the file and the fault.
std::optional<ConfigDocument> loadConfigFile(const QString &path, QString &error);

}  // namespace kx51::cli
