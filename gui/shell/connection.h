// Connecting to the module: opening the chosen port, the handshake (the
// engine's plan: the probe at once and every 800 ms, giving up after
// 5000 ms, completing on the first answer with command 3, even one that
// comes after the give-up), going back to the port list, and a port that
// goes away while in use.
//
//   Choosing -> [Opening] -> Asking (the confirmation box) -> Probing -> Connected
//
// Lines are opened by the main window's opener. Opening is a network line
// on its way (a name to look up, a connection, the line settings): the port
// window says so and offers to stop it, and the event loop runs on. A serial
// port opens at once, as it always has.
//
// Every press of "连 接" is an attempt with its own number; what waited on
// the confirmation box goes on only when its attempt is still the current
// one and nothing has answered or been lost meanwhile. A second press while
// probing first stops the probing it replaces. "停止" in the progress
// window ends the probing as the give-up does, without its message.
#pragma once

#include "core/exchange/engine.h"

#include <QObject>

namespace kx51 {

class App;
class EngineRun;
class MainWindow;
struct LineFailure;

class Connection : public QObject {
    Q_OBJECT
public:
    enum class State { Choosing, Opening, Asking, Probing, Connected };

    explicit Connection(App &app);

    // Wires the main window's opener, engine and line and its "设置串口" button.
    void attach(MainWindow &main);

    State state() const { return state_; }

    // "连 接"
    void connectClicked();
    // "设置串口"
    void reselectPort();
    // "取消" while a network line opens.
    void cancelOpening();
    // "停止" in the progress window while probing.
    void stopWaiting();

private:
    // The confirmation, the handshake and the status bar, once the line is open.
    void lineOpened();
    void openFailed(const LineFailure &failure);
    void stopProbing();
    void handshakeEnded(const exchange::Engine::Result &result);
    void handshakeCompleted();
    void portLost(const QString &reason);

    App &app_;
    EngineRun *handshake_ = nullptr;  // the handshake's runs on the main window's engine
    State state_ = State::Choosing;
    quint64 attempt_ = 0;
    quint64 openingAttempt_ = 0;  // the press whose line is opening
    bool openingListed_ = false;  // that line came from the port scan
};

}  // namespace kx51
