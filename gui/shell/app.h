// The tool's windows and the order in which they come up: the port window
// first, the main window created hidden when the first connection reaches
// for the serial port, the progress window when first opened.
#pragma once

#include <QObject>
#include <QStringList>

namespace kx51 {

class PortWindow;
class MainWindow;
class WaitWindow;
class Connection;
class PortWatch;

class App : public QObject {
    Q_OBJECT
public:
    // givenPorts: device paths named on the command line, added to the list.
    // stableNameFolder: where adapters' stable links live (a test's folder).
    explicit App(const QStringList &givenPorts = {}, const QString &stableNameFolder = {});
    ~App() override;

    PortWindow *form1() const { return form1_; }
    MainWindow *mainWindow();  // created on first use
    WaitWindow *wait();        // created on first use
    Connection *connection() const { return connection_; }

    // Shows the progress window over the port window and starts its
    // handshake progress.
    void WaitShow();
    // Stops the handshake progress and hides the progress window.
    void WaitHide();
    // Writes the selected port into the status bar of the main window.
    void StatusBar_change();

    // "离线编辑": the main window without a port, to prepare a configuration file.
    void openOffline();

    // "确认退出", naming the edits not yet written: OK ends the program at once.
    void askExit(QWidget *over);

private:
    // Starts noticing adapters that come and go (once).
    void watchPorts();
    // Scans the ports again and fills the list, keeping the user's choice.
    void rescanPorts();

    PortWindow *form1_;
    QStringList givenPorts_;
    QString stableNameFolder_;
    PortWatch *portWatch_ = nullptr;
    MainWindow *main_ = nullptr;
    WaitWindow *wait_ = nullptr;
    Connection *connection_;
};

}  // namespace kx51
