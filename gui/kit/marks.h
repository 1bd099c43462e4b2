// Marking a control the user has touched. A control that shows a field of
// the windows' model is marked through the model, which draws the mark; any
// other control (the password box) takes the mark's colour at once.
#pragma once

#include <functional>

class QWidget;

namespace kx51 {

void mark(QWidget *w);
// From now on mark(w) calls markIt.
void markThrough(QWidget *w, std::function<void()> markIt);

}  // namespace kx51
