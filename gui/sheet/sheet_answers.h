// The answers that fill the parameter sheet: alarm count and interval,
// alarm texts, relays and numbers, levels and thresholds, enables, window
// coefficient, debounce delay. Each writes its values into the controls
// the answer itself names, whenever it arrives; setting a control runs the
// control's own change processing (field checks, masks) and never marks it.
#pragma once

#include <QByteArray>

namespace kx51 {

class Sheet;

// Applies one accepted answer; other commands are left alone.
void applySheetAnswer(Sheet &sheet, const QByteArray &answer);

}  // namespace kx51
