// The single-action service functions of the main window: firmware
// version, digital and analog input reads, the six relay buttons, the
// password query and set, and the factory reset.
//
// Each button sends one request and does not wait for an answer; the
// answer handlers fill the displays whenever an answer comes. Some buttons
// lock the window for a fixed time instead: 200 ms (the main window's
// Timer4), or 1000 ms after a factory reset (Timer3). Once a request has
// left (and its lock has passed), the window's notice line says so:
// "已发送：继电器2开".
#pragma once

#include "gui/kit/engine_run.h"

class QPushButton;

namespace kx51 {

class Busy;
class DebugPage;
class FactoryPage;
class PhonePage;

class ServiceFunctions : public QObject {
    Q_OBJECT
public:
    ServiceFunctions(DebugPage &debug, FactoryPage &factory, PhonePage &phones, exchange::Engine &engine, Busy &busy,
                     QObject *parent);

private:
    void queryVersion();        // Command3
    void readDigitalInputs();   // Command18
    void readAnalogInputs();    // Command15
    void switchRelay(int k);    // Command9..Command14
    void queryPassword();       // Command5
    void setPassword();         // Command4
    void passwordEdited();      // Text1's text changed
    void factoryReset();        // Command6
    // The notice line for the run about to start: the button's own words.
    void sentBy(const QPushButton *button);
    void finished(const exchange::Engine::Result &result);

    DebugPage &debug_;
    FactoryPage &factory_;
    PhonePage &phones_;
    Busy &busy_;
    EngineRun run_;
    bool resetting_ = false;
    QString doneLine_;  // told when the run under way ends Done
};

}  // namespace kx51
