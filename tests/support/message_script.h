// Answers the tool's message boxes in tests. Every box must have been
// expected: a box nobody expected fails the running test (and is answered
// with its refusing button, Cancel or No, or OK when it has only that).
#pragma once

#include "gui/kit/message_box.h"

#include <QList>
#include <Qt>
#include <QStringList>
#include <functional>
#include <optional>

namespace kx51::test {

class MessageScript {
public:
    // failTest: an unexpected box fails the running QtTest function; off
    // for benchmarks, which report unexpected() themselves.
    explicit MessageScript(bool failTest = true);
    ~MessageScript();

    // The next box must show this text; it is answered with `answer`, or
    // by default with its accepting button (OK, Yes).
    void expect(const QString &text, std::optional<Answer> answer = std::nullopt);
    // The next box must show this text; it is shown for real, and the key is
    // pressed on it once it is up (Enter: what its default button does).
    void expectOnScreen(const QString &text, Qt::Key key);
    // The next boxes, whatever their texts, are answered so.
    void answer(std::initializer_list<Answer> answers);
    // Runs while the next box is up (inside its modal wait), before it is answered.
    void onNext(std::function<void()> action) { actions_.append(std::move(action)); }

    // Expected boxes that have not come yet.
    int pending() const { return int(queue_.size()); }

    QList<Message> shown;
    QStringList unexpected;
    QStringList texts() const;

private:
    struct Expected {
        std::optional<QString> text;
        std::optional<Answer> answer;
        std::optional<Qt::Key> key;  // shown for real, answered by this key
    };
    Answer respond(const Message &m);

    bool failTest_;
    QList<Expected> queue_;
    QList<std::function<void()>> actions_;
};

}  // namespace kx51::test
