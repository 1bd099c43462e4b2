// The service functions, each the same exchange as its button in the
// windows: version, inputs, relay N on|off, password set, factory-reset.
#pragma once

#include "cli/invocation.h"

namespace kx51::cli {

int runVersion(const Invocation &invocation, Context &context);
int runInputs(const Invocation &invocation, Context &context);
int runRelay(const Invocation &invocation, Context &context);
int runPasswordSet(const Invocation &invocation, Context &context);
int runFactoryReset(const Invocation &invocation, Context &context);

// A password the module can keep: exactly two characters, each a Chinese
// character or any other single character (none outside the BMP, no
// control character). Empty when it is fine, else what is wrong.
QString passwordProblem(const QString &password);

}  // namespace kx51::cli
