// The line in the main window that says, for a few seconds, what the last
// write did: "已写入 N 项", and after a read-back "已写入 N 项，校验通过 M 项".
// It asks nothing and is in nobody's way: a write that went out whole needs
// no answer, only a word that it happened.
#pragma once

#include <QLabel>
#include <optional>

class QTimer;

namespace kx51 {

class WriteNotice : public QLabel {
    Q_OBJECT
public:
    static constexpr int ShownMs = 6000;

    explicit WriteNotice(QWidget *parent);

    // Shows the counts of fields and starts the time it stays.
    void tell(int written, std::optional<int> verified);
    QTimer *timer() const { return timer_; }

private:
    QTimer *timer_;
};

// Tells the notice of the window that w is in (a window without one is told
// nothing): `written` edited fields went out whole, and `verified` of them
// read back as written.
void tellWritten(const QWidget *w, int written, std::optional<int> verified = std::nullopt);

}  // namespace kx51
