// Copying a whole configuration from one module to another through the tool,
// as a technician would: read the sheet and the phone book from the first,
// touch every field, connect to the second and write everything.
#pragma once

#include <QJsonObject>
#include <QStringList>

namespace kx51 {
class MainWindow;
}

namespace kx51::test {

// A valid module configuration drawn from the seed: Chinese and ASCII alarm
// texts, every threshold, mask and relay shape, all sixteen numbers.
QJsonObject randomModuleState(quint32 seed);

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

// Loads `state` into one simulator, copies it through the tool to a second,
// blank one started with targetArgs, and compares the two.
RoundTrip copyModule(const QJsonObject &state, const QStringList &targetArgs, bool pacing);

}  // namespace kx51::test
