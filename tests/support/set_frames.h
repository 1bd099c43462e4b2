// Set requests as the tool builds them, from a few values each, for tests
// that feed a module or compare what went out.
#pragma once

#include "core/protocol/frame.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace kx51::test {

QByteArray alarmSet(int count, int interval);
QByteArray textSet(int channel, const QString &text);
QByteArray relaySet(int channel, quint16 numbers, int relay);
// Level mask bit k: DI(k+1) alarms high; thresholds of channels 4..11 in tenths.
QByteArray levelsSet(quint8 levelMask, const std::array<int, 8> &thresholdTenths);
QByteArray enablesSet(quint16 enableMask);
QByteArray coefficientSet(int tenths);
QByteArray delaySet(int seconds);
QByteArray phoneSet(int slot, const QString &digits);  // slot 1..16

// A set request the tool never builds: the head, the command, op code 1
// and the payload as given.
QByteArray rawSet(Cmd cmd, const QByteArray &payload);

}  // namespace kx51::test
