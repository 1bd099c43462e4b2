// What "设  置" cannot send: marked fields whose text has no value.
#pragma once

#include <QStringList>

namespace kx51 {

class SheetModel;

// Marked fields whose text has no value to send (a lone point, an empty
// window coefficient), by their captions; empty when all can be sent.
QStringList unsendableFields(const SheetModel &model);

}  // namespace kx51
