// Ctrl+C and SIGTERM as a Qt signal: the handler only writes one byte to a
// pipe, which a QSocketNotifier reads on the event loop. A blocking read of
// the terminal returns early (EINTR) and can ask caught(). On Windows,
// Ctrl+C, Ctrl+Break and a closing console come to a console control
// handler, which sets an event a QWinEventNotifier watches.
//
// A second signal after the first ends the program at once, as usual.
#pragma once

#include <QObject>

namespace kx51::cli {

class InterruptWatch : public QObject {
    Q_OBJECT
public:
    explicit InterruptWatch(QObject *parent = nullptr);
    ~InterruptWatch() override;

    // The signal caught, 0 when none was.
    static int caught();

signals:
    void interrupted(int signal);

private:
    QObject *notifier_ = nullptr;  // this platform's notifier of the handler's wake-up
};

}  // namespace kx51::cli
