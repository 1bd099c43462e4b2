// The module's answers, as the exchange engine has read them, put into a
// configuration: each fills the fields it carries, wherever its own
// selector byte said.
#pragma once

#include "core/model/fields.h"
#include "core/protocol/codec.h"


namespace kx51 {

// Applies an answer and returns the fields it filled; nothing for an
// answer that carries no setting, or whose selector names no channel or
// slot.
FieldSet applyAnswer(ModuleConfig &config, const codec::Answer &answer);

// The same for the answers that carry a fact of the module (firmware,
// inputs); true when it took one.
bool applyFact(ModuleFacts &facts, const codec::Answer &answer);

}  // namespace kx51
