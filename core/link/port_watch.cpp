#include "core/link/port_watch.h"

#include <QFileInfo>

namespace kx51 {

namespace {
// A new adapter's node and its links appear within a few ms of each other.
constexpr int SettleMs = 150;
}

PortWatch::PortWatch(const QString &stableNameFolder, QObject *parent) : QObject(parent), folder_(stableNameFolder)
{
    settle_.setSingleShot(true);
    settle_.setInterval(SettleMs);
    connect(&settle_, &QTimer::timeout, this, &PortWatch::changed);
    const auto noticed = [this] {
        watchWhatExists();  // the stable-name folder comes and goes with the first and last adapter
        settle_.start();
    };
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, noticed);
    watchWhatExists();
}

void PortWatch::watchWhatExists()
{
    // /dev for the device nodes, the folder of stable names, and the one
    // above it (/dev/serial), where that folder's creation shows.
    const QStringList wanted{QStringLiteral("/dev"), QFileInfo(folder_).path(), folder_};
    const QStringList watched = watcher_.directories();
    for (const QString &dir : wanted) {
        if (!watched.contains(dir) && QFileInfo(dir).isDir())
            watcher_.addPath(dir);
    }
}

}  // namespace kx51
