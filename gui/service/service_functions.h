// The single-action service functions of the main window: firmware
// version, digital and analog input reads, the six relay buttons, the
// password query and set, and the factory reset.
//
// Each button sends one request and does not wait for an answer; the
// answer handlers fill the displays whenever an answer comes. Some buttons
// lock the window for a fixed time instead: Timer4 ends a 200 ms lock,
// Timer3 the 1000 ms lock after a factory reset.
#pragma once

#include <QObject>

class QTimer;

namespace kx51 {

class FrameLink;
class MainWindow;

class ServiceFunctions : public QObject {
    Q_OBJECT
public:
    explicit ServiceFunctions(MainWindow &main);

    QTimer *Timer3;  // after a factory reset, 1000 ms
    QTimer *Timer4;  // after the other locking buttons, 200 ms

private:
    void queryVersion();        // Command3
    void readDigitalInputs();   // Command18
    void readAnalogInputs();    // Command15
    void switchRelay(int k);    // Command9..Command14
    void queryPassword();       // Command5
    void setPassword();         // Command4
    void passwordEdited();      // Text1's text changed
    void factoryReset();        // Command6
    void shortLockEnded();      // Timer4
    void factoryResetEnded();   // Timer3

    MainWindow &main_;
    FrameLink &link_;
};

}  // namespace kx51
