#include "message_script.h"

namespace kx51::test {

MessageScript::MessageScript()
{
    setMessageResponder([this](const Message &m) {
        shown.append(m);
        if (!actions_.isEmpty())
            actions_.takeFirst()();
        if (!queue_.isEmpty())
            return queue_.takeFirst();
        return m.buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    });
}

MessageScript::~MessageScript() { setMessageResponder({}); }

QStringList MessageScript::texts() const
{
    QStringList t;
    for (const Message &m : shown)
        t << m.text;
    return t;
}

}  // namespace kx51::test
