// kx51ctl phones export FILE.csv / phones import FILE.csv: the sixteen
// alarm phone numbers as a CSV file.
#pragma once

#include "cli/invocation.h"

namespace kx51::cli {

int runPhonesExport(const Invocation &invocation, Context &context);
int runPhonesImport(const Invocation &invocation, Context &context);

}  // namespace kx51::cli
