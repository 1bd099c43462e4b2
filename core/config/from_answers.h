// The module's answers read into a configuration: each accepted answer
// fills the fields it carries, wherever its own selector byte says.
#pragma once

#include "core/model/fields.h"

#include <QByteArrayView>

namespace kx51 {

// Applies an accepted answer (rsp::acceptedAnswer) and returns the fields
// it filled; nothing for an answer that carries no setting, or whose
// selector names no channel or slot.
FieldSet applyAnswer(ModuleConfig &config, QByteArrayView answer);

// The same for the answers that carry a fact of the module (firmware,
// inputs); true when it took one.
bool applyFact(ModuleFacts &facts, QByteArrayView answer);

// The password of a PWS answer.
QString passwordOf(QByteArrayView answer);

// An alarm text as a configuration keeps it: what the box shows, without
// the trailing spaces a module may fill it with.
QString configText(const QString &shown);

}  // namespace kx51
