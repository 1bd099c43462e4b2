// The answers that fill the service pages: the password, and the present
// levels of the digital and analog inputs.
#pragma once

#include <QByteArray>

namespace kx51 {

class DebugPage;
class FactoryPage;

// Applies one accepted answer; other commands are left alone.
void applyServiceAnswer(DebugPage &debug, FactoryPage &factory, const QByteArray &answer);

}  // namespace kx51
