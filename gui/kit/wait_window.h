// The small progress window shown while the tool talks to the module: a
// progress bar, a "请等待>>>" label that animates every 300 ms, and below
// them the step under way ("读取 通道 7/12"). Beside the label, "停止" (and
// Escape) asks whoever runs the wait to stop it; the window itself stops
// nothing and stays until that one closes it.
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kx51 {

class WaitWindow : public QWidget {
    Q_OBJECT
public:
    // connected tells whether a module has answered the handshake; until
    // then Timer1 steps the bar on its own.
    explicit WaitWindow(std::function<bool()> connected);

    quint8 ProgressVal = 0;
    quint8 WaitAnimStep = 0;

    QProgressBar *ProgressBar1;
    QLabel *Label1;
    QLabel *StepLabel;  // the step under way; empty while nothing is named
    QPushButton *CommandStop;  // "停止"
    QTimer *Timer1;  // handshake progress, 500 ms
    QTimer *Timer2;  // label animation, 300 ms, from creation and while the window shows

    // Shows the window, not modal, over owner; centred over it the first time.
    void showOver(QWidget *owner);
    void setBar(int value);
    // Closes the window as the connection and the phone book do: the
    // handshake progress stopped, the bar and its value back at 0, hidden.
    void reset();
    // Names the step under way. A step with nothing to name (one that sends
    // nothing) leaves the last name standing until the window closes.
    void showStep(const QString &text);

signals:
    // "停止" was pressed, or Escape in the window.
    void stopRequested();

protected:
    // The window has no close box; only the sequence that opened it closes it.
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    // Hidden, the bar and the label need no ticks: an idle tool sleeps.
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void progressTick();
    void animationTick();

    std::function<bool()> connected_;
    bool placed_ = false;
};

}  // namespace kx51
