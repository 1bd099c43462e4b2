// Lines the user types on stdin: a password without echo on a terminal,
// the answer to a question. Read before any port is opened.
#pragma once

#include <QString>

namespace kx51::cli {

struct TypedLine {
    enum End { Line, EndOfInput, Interrupted };
    End end = EndOfInput;
    QString text;  // without the line break
};

// One line from stdin; with hideTyping on a terminal, nothing typed is echoed.
TypedLine readTypedLine(bool hideTyping);

// "y", "yes", "是" (any case) mean yes.
bool isYes(const QString &answer);

}  // namespace kx51::cli
