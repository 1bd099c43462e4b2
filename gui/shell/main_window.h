// The main window: four tabs, the product pictures, "设置串口" and "退 出",
// and the status bar with the port, the maker and the clock. It owns the
// frame link and the exchange engine, and wires the pages, their sequences
// and their answer handlers to them; it owns nothing else.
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
class Busy;
class FrameLink;
class SheetPage;
class FactoryPage;
class DebugPage;
class PhonePage;
class TrafficWindow;
class WaitWindow;
class Sheet;
class QuerySequence;
class WriteSequence;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(WaitWindow *wait);
    ~MainWindow() override;

    FrameLink *link() const { return link_; }
    exchange::Engine *engine() const { return engine_; }
    WaitWindow *wait() const { return wait_; }
    Busy &busy() const { return *busy_; }
    Sheet *sheet() const { return sheet_; }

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

    FrameLink *link_;
    exchange::Engine *engine_;
    WaitWindow *wait_;
    std::unique_ptr<Busy> busy_;
    Sheet *sheet_ = nullptr;
    QuerySequence *query_ = nullptr;
    WriteSequence *write_ = nullptr;
    TrafficWindow *traffic_ = nullptr;
};

}  // namespace kx51
