// Ctrl+C and SIGTERM as a Qt signal: the handler only writes one byte to a
// pipe, which a QSocketNotifier reads on the event loop. A blocking read of
// the terminal returns early (EINTR) and can ask caught().
//
// A second signal after the first ends the program at once, as usual.
#pragma once

#include <QObject>

class QSocketNotifier;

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
    QSocketNotifier *notifier_ = nullptr;
};

}  // namespace kx51::cli
