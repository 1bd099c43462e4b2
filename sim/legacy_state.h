// The state file of older simulators, format 1 ("format": 1, or no format
// at all): the same settings, but analog values as the raw bytes the module
// answers (b * 10 / 256 V), the levels as one mask, and the hardware at the
// top level. It is translated into the current format, so that one reader
// checks every value; the next save writes the current format.
#pragma once

#include <QJsonObject>

namespace kx51::sim {

// "format": 1, or none.
bool isFormat1(const QJsonObject &json);

// The same state in the current format. Keys the document leaves out stay
// out. Throws JsonFault (json_fields.h) for an unknown key or a value that
// is no format-1 value.
QJsonObject upgradedFromFormat1(const QJsonObject &json);

}  // namespace kx51::sim
