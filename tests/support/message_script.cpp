/*
 * Scripts the answers to the tool's message boxes. While a MessageScript lives, every box goes
 * through respond(), which records it in `shown`, runs the next onNext action, and checks the box
 * against the head of the queue filled by expect, expectOnScreen and answer. Entries are used
 * strictly in order, and an entry with no text matches any box. The destructor clears the
 * responder again.
 */
#include "message_script.h"

#include "platform_notes.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace kx51::test {

namespace {

// Yes for a yes/no box, OK for every other kind.
Answer accepting(const Message &m) { return m.buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok; }

Answer refusing(const Message &m)
{
    switch (m.buttons) {
    case Buttons::YesNo: return Answer::No;
    case Buttons::OkCancel: return Answer::Cancel;
    case Buttons::Ok: break;
    }
    return Answer::Ok;
}

}  // namespace

MessageScript::MessageScript(bool failTest) : failTest_(failTest)
{
    // Every test of the windows has a script: the place to quiet the platform.
    dropOffscreenNotes();
    // The responder captures this, so the script must outlive every box shown while it is set.
    setMessageResponder([this](const Message &m) { return respond(m); });
}

MessageScript::~MessageScript() { setMessageResponder({}); }

void MessageScript::expect(const QString &text, std::optional<Answer> answer) { queue_.append({text, answer, std::nullopt}); }

void MessageScript::expectOnScreen(const QString &text, Qt::Key key) { queue_.append({text, std::nullopt, key}); }

void MessageScript::answer(std::initializer_list<Answer> answers)
{
    for (Answer a : answers)
        queue_.append({std::nullopt, a, std::nullopt});
}

Answer MessageScript::respond(const Message &m)
{
    shown.append(m);
    // Actions are used one per box, expected or not, and run before the answer is chosen.
    if (!actions_.isEmpty())
        actions_.takeFirst()();
    // An answer() entry has no text and matches whatever box comes next.
    const bool expected = !queue_.isEmpty() && (!queue_.first().text || *queue_.first().text == m.text);
    if (!expected) {
        const QString what = QStringLiteral("unexpected message box \"%1\" (%2)")
                                 .arg(m.text, queue_.isEmpty() ? QStringLiteral("none expected")
                                                               : QStringLiteral("expected \"%1\"").arg(*queue_.first().text));
        unexpected << what;
        if (failTest_)
            QTest::qFail(qPrintable(what), __FILE__, __LINE__);
        // An unexpected box leaves the queue as it was, so the expected entry still waits for a
        // later box.
        return refusing(m);
    }
    const Expected e = queue_.takeFirst();
    if (e.key) {
        // The key goes where a keyboard's would: to the box's focus.
        QTimer::singleShot(0, [key = *e.key] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (qobject_cast<QMessageBox *>(w) && w->isVisible()) {
                    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, key);
                    return;
                }
            }
        });
        // The box is really shown, and its answer is whatever the pressed key made it return.
        return showBox(nullptr, m);
    }
    return e.answer.value_or(accepting(m));
}

QStringList MessageScript::texts() const
{
    QStringList t;
    for (const Message &m : shown)
        t << m.text;
    return t;
}

}  // namespace kx51::test
