// The line in the main window that says, for a few seconds, what the last
// action that sent or saved something did: "已写入 N 项", after a read-back
// "已写入 N 项，校验通过 M 项", "已发送：继电器2开", "已保存到 …". It asks
// nothing and is in nobody's way: a request that went out whole needs no
// answer, only a word that it happened.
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
    // Shows a line of its own (with a tooltip, or none) and starts the time it stays.
    void tell(const QString &line, const QString &tip = {});
    QTimer *timer() const { return timer_; }

private:
    QTimer *timer_;
};

// Tells the notice of the window that w is in (a window without one is told
// nothing): `written` edited fields went out whole, and `verified` of them
// read back as written.
void tellWritten(const QWidget *w, int written, std::optional<int> verified = std::nullopt);
// Tells the notice of the window that w is in what was done.
void tellDone(const QWidget *w, const QString &line, const QString &tip = {});

}  // namespace kx51
