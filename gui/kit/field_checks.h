// The two guards of a numeric field: a keystroke filter that refuses
// characters that cannot belong to the field, and a text check that runs on
// every change of the text, typed or set by the program, and empties or
// reformats a text that is too long, out of range or badly formed.
#pragma once

#include "gui/kit/message_box.h"

#include <QChar>
#include <QString>
#include <optional>

class QLineEdit;

namespace kx51 {

enum class InputKind {
    Count,        // alarm count, 1..15
    Interval,     // alarm interval, 1..255 min
    Threshold,    // AI threshold, d.d volts
    Coefficient,  // window coefficient, 0..2.0 V
    Delay,        // debounce delay, 0..255 s
    Phone,        // phone numbers 1-4 and 6-16
    Phone5,       // phone number 5
};

// The message for a refused character, or nullopt when the field takes it.
std::optional<Message> refusedKey(InputKind kind, QChar c);

// Installs the field's keystroke filter on the box: a refused character is
// dropped with its message, and every typed character marks the box, a
// refused one once the message has been closed.
void guardKeystrokes(QLineEdit *box, InputKind kind);

// Runs the field's text check on the box (a no-op for phone numbers). It may
// set the box's text, which runs the check again before this run goes on,
// and show messages.
void checkField(InputKind kind, QLineEdit *box);

}  // namespace kx51
