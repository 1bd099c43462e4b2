// Answers the tool's message boxes in tests: records every box and answers
// from a queue, or with the first button when the queue is empty.
#pragma once

#include "shell/message_box.h"

#include <QList>

namespace kx51::test {

class MessageScript {
public:
    MessageScript();
    ~MessageScript();

    // Answers for the next boxes, in order.
    void answer(std::initializer_list<Answer> answers) { queue_.append(answers); }
    // Runs while the next box is up (inside its modal wait), before it is answered.
    void onNext(std::function<void()> action) { actions_.append(std::move(action)); }

    QList<Message> shown;
    QStringList texts() const;

private:
    QList<Answer> queue_;
    QList<std::function<void()>> actions_;
};

}  // namespace kx51::test
