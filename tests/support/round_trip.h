// Copying a whole configuration from one module to another through the
// windows, as a technician would: read the sheet and the phone book from
// the first, touch every field, connect to the second and write everything.
#pragma once

#include "core/model/module_config.h"

#include <QStringList>

namespace kx51 {
class MainWindow;
}

namespace kx51::test {

// Touches every field of the sheet and every phone number the way a user
// marks them without changing their values: a press on each box, the shown
// entry chosen again in each list, the last character typed again in each
// text.
void markEverythingAsAUser(MainWindow &main);

struct RoundTrip {
    QStringList differences;  // settings that did not arrive whole
    QString failure;          // a step that did not complete
    qint64 elapsedMs = 0;
};

// Loads `config` into one simulator, copies it through the tool to a
// second, blank one started with targetArgs, and compares the two.
RoundTrip copyModule(const ModuleConfig &config, const QStringList &targetArgs, bool pacing);

}  // namespace kx51::test
