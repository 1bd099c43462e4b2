// Every message box of the tool goes through ask(): a modal QMessageBox with
// a fixed text, a button set, an icon and an explicit title. The texts live
// in messages.h.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace kx51 {

inline const QString AppTitle = QStringLiteral("KX51M0203");

enum class Buttons { Ok, OkCancel, YesNo };
enum class Icon { None, Question, Warning };
enum class Answer { Ok, Cancel, Yes, No };

struct Message {
    QString text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    QString title = AppTitle;  // the application title unless a box has its own
    // A question whose "yes" wipes or overwrites something on the module
    // takes No as its default button, so that Enter alone loses nothing.
    bool defaultNo = false;
    // A second paragraph under the text, in the box's smaller type: what
    // the fixed text cannot say (which step went unanswered).
    QString detail = {};
};

// Shows the box modally over parent and returns the button pressed. Closing
// the box counts as Cancel or No.
Answer ask(QWidget *parent, const Message &message);

// The box itself, whatever responder is installed: for tests that press a
// key on a real box.
Answer showBox(QWidget *parent, const Message &message);

// Tests install a responder that answers boxes instead of showing them.
using MessageResponder = std::function<Answer(const Message &)>;
void setMessageResponder(MessageResponder responder);

}  // namespace kx51
