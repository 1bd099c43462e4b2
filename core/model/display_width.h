// How wide a text shows on a terminal, for help and tables that line up
// whatever the language.
#pragma once

#include <QString>

namespace kx51 {

// Columns a text takes on a terminal: a wide (CJK) character takes two, a
// combining mark none.
int displayWidth(const QString &text);

}  // namespace kx51
