// The main window: four tabs, the product pictures, "设置串口" and "退 出",
// and the status bar with the port, the maker and the clock. It owns the
// frame link, the opener of its lines and the exchange engine, and wires the
// pages, their sequences and their answer handlers to them; it owns nothing
// else.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <memory>

namespace kx51 {

namespace exchange {
class Engine;
}
namespace codec {
struct Answer;
}
class Busy;
class FrameLink;
class LineOpener;
class SheetPage;
class FactoryPage;
class DebugPage;
class PhonePage;
class TrafficRecord;
class TrafficWindow;
class WaitWindow;
class Sheet;
class SheetModel;
class QuerySequence;
class WriteSequence;
class ModuleMemory;
class ConfigFiles;
class PendingPanel;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(WaitWindow *wait);
    ~MainWindow() override;

    FrameLink *link() const { return link_; }
    LineOpener *opener() const { return opener_; }
    exchange::Engine *engine() const { return engine_; }
    WaitWindow *wait() const { return wait_; }
    Busy &busy() const { return *busy_; }
    // What the sheet and the phone numbers show, their marks, and what the
    // connected module is known to hold.
    SheetModel *model() const { return model_; }
    Sheet *sheet() const { return sheet_; }
    ModuleMemory *memory() const { return memory_; }
    ConfigFiles *files() const { return files_; }
    PendingPanel *pending() const { return pending_; }
    // The record of the line from the first connection on, shown by "通信记录".
    TrafficRecord *trafficRecord() const { return trafficRecord_; }

    // Without a module (office mode): the sheet and the phone numbers can be
    // edited, opened and saved; every button that talks to a module is off.
    void setOffline(bool offline);

    QTabWidget *SSTab1;
    FactoryPage *factoryPage;
    SheetPage *sheetPage;
    DebugPage *debugPage;
    PhonePage *phonePage;
    QPushButton *Command1;  // "退 出"
    QPushButton *Command2;  // "设置串口"
    QLabel *Panel1;         // current port
    QLabel *Panel2;         // maker and web address
    QLabel *Panel3;         // clock
    QTimer *Timer5;         // clock, 1000 ms

public slots:
    // Opens the window "通信记录", made on first use.
    void showTraffic();

signals:
    void exitRequested();
    void reselectRequested();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void showClock();
    void buildMenus();
    // Every answer, as the engine read it, is shown where it belongs.
    void answered(const codec::Answer &answer);
    QList<QWidget *> moduleControls() const;

    FrameLink *link_;
    LineOpener *opener_;
    exchange::Engine *engine_;
    WaitWindow *wait_;
    std::unique_ptr<Busy> busy_;
    SheetModel *model_ = nullptr;
    Sheet *sheet_ = nullptr;
    QuerySequence *query_ = nullptr;
    WriteSequence *write_ = nullptr;
    ModuleMemory *memory_ = nullptr;
    ConfigFiles *files_ = nullptr;
    PendingPanel *pending_ = nullptr;
    TrafficRecord *trafficRecord_;
    TrafficWindow *traffic_ = nullptr;
};

}  // namespace kx51
