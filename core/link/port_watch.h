// Notices serial adapters plugged in or out: it watches /dev and the folder
// of stable adapter names through the file system's own notifications, so
// it costs nothing while nothing changes (no polling of the port scan).
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace kx51 {

class PortWatch : public QObject {
    Q_OBJECT
public:
    explicit PortWatch(const QString &stableNameFolder, QObject *parent = nullptr);

signals:
    // Something changed; sent once a burst of changes (a device node and
    // its links appearing one after the other) has settled.
    void changed();

private:
    void watchWhatExists();

    QString folder_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
};

}  // namespace kx51
