// The answers that fill the service pages: the password, and the present
// levels of the digital and analog inputs.
#pragma once

#include "core/protocol/codec.h"

namespace kx51 {

class DebugPage;
class FactoryPage;

// Shows one answer; other commands are left alone.
void applyServiceAnswer(DebugPage &debug, FactoryPage &factory, const codec::Answer &answer);

}  // namespace kx51
