// What kx51ctl prints is made harmless for the terminal first: texts from a
// module or a file (a firmware version, alarm texts, names and paths) could
// otherwise move the cursor, clear the screen, reset the terminal, reverse
// the order of what follows or break a line where none is.
#pragma once

#include <QString>

namespace kx51::cli {

enum class Newlines { Keep, Escape };

// Every control character (C0, DEL, C1), bidirectional override, isolate
// and mark (U+202A–202E, U+2066–2069, U+200E/F, U+061C) and line or
// paragraph separator (U+2028/9) as "\uXXXX": readable, and inside JSON
// text the same escape the JSON would hold, so JSON output stays JSON with
// the same values. With Newlines::Keep a "\n" stays a line break.
QString terminalText(const QString &text, Newlines newlines = Newlines::Escape);

}  // namespace kx51::cli
