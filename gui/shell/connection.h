// Connecting to the module: opening the chosen port, the probe frame sent at
// once and every 800 ms, giving up after 5000 ms, the handshake completing
// on the first answer, going back to the port list, and a port that goes
// away while in use.
#pragma once

#include <QObject>

namespace kx51 {

class App;
class MainWindow;
struct OpenResult;

class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(App &app);

    // Wires the main window's link and its "设置串口" button.
    void attach(MainWindow &main);

    // "连 接"
    void connectClicked();
    // "设置串口"
    void reselectPort();

private:
    void sendProbe();
    void resendTick();
    void giveUpTick();
    void handshakeCompleted();
    void portLost(const QString &reason);
    void reportOpenFailure(const OpenResult &result, const QString &path);

    App &app_;
};

}  // namespace kx51
