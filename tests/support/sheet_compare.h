// Compares what the sheet shows with a simulator's state, field by field.
#pragma once

#include <QJsonObject>
#include <QStringList>

namespace kx51 {
class SheetPage;
}

namespace kx51::test {

// One line per field whose text or state differs from what the module
// state makes the sheet show; empty when they agree.
QStringList sheetDifferences(const SheetPage &page, const QJsonObject &state);

// The same for the two modules' states after a copy from one to the other:
// every setting the tool reads and writes (not inputs, relays, version or
// password).
QStringList settingDifferences(const QJsonObject &from, const QJsonObject &to);

}  // namespace kx51::test
