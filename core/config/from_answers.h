// The module's answers read into a configuration: each accepted answer
// fills the fields it carries, wherever its own selector byte says.
#pragma once

#include "core/model/fields.h"
#include "core/protocol/codec.h"

#include <QByteArrayView>

namespace kx51 {

// Applies an answer and returns the fields it filled; nothing for an
// answer that carries no setting, or whose selector names no channel or
// slot. The bytes: nothing for a frame that is no answer.
FieldSet applyAnswer(ModuleConfig &config, const codec::Answer &answer);
FieldSet applyAnswer(ModuleConfig &config, QByteArrayView answer);

// The same for the answers that carry a fact of the module (firmware,
// inputs); true when it took one.
bool applyFact(ModuleFacts &facts, const codec::Answer &answer);
bool applyFact(ModuleFacts &facts, QByteArrayView answer);

// The password of a PWS answer.
QString passwordOf(QByteArrayView answer);

}  // namespace kx51
