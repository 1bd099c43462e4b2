// The main window: four tabs, the product pictures, "设置串口" and "退 出",
// and the status bar with the port, the maker and the clock. It owns the
// frame link and the behaviour of every page.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace kx51 {

class FrameLink;
class SheetPage;
class FactoryPage;
class DebugPage;
class PhonePage;
class WaitWindow;
class Sheet;
class QuerySequence;
class WriteSequence;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(WaitWindow *wait);

    FrameLink *link() const { return link_; }
    WaitWindow *wait() const { return wait_; }
    Sheet *sheet() const { return sheet_; }
    QuerySequence *query() const { return query_; }
    WriteSequence *writer() const { return write_; }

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

    // Locks: the tab control, and with it every control on every page; the
    // two window buttons as well unless only the tabs are locked.
    void lockAll();
    void lockTabs();
    void unlockAll();

    // Shows the progress window over this window, as the sequences do.
    void openWait();

    // Stops every timer of this window and its link: the port went away.
    void stopEverything();

signals:
    void exitRequested();
    void reselectRequested();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void showClock();

    FrameLink *link_;
    WaitWindow *wait_;
    Sheet *sheet_ = nullptr;
    QuerySequence *query_ = nullptr;
    WriteSequence *write_ = nullptr;
};

}  // namespace kx51
