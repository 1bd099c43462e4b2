// What a sequence does to the main window while it runs: it locks the tab
// control, and with it every control on every page, and usually the two
// window buttons "退 出" and "设置串口" too, and shows the progress window.
#pragma once

#include "gui/kit/wait_window.h"

#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

namespace kx51 {

class Busy {
public:
    Busy(QWidget *window, QTabWidget *tabs, QPushButton *exit, QPushButton *reselect, WaitWindow *wait)
        : window_(window), tabs_(tabs), exit_(exit), reselect_(reselect), wait_(wait)
    {
    }

    // Further controls that change the sheet, locked and unlocked with the tabs.
    void lockWithTabs(QWidget *w) { withTabs_.append(w); }

    void lockAll()
    {
        lockTabs();
        exit_->setEnabled(false);
        reselect_->setEnabled(false);
    }
    void lockTabs()
    {
        tabs_->setEnabled(false);
        for (QWidget *w : withTabs_)
            w->setEnabled(false);
    }
    void unlockAll()
    {
        tabs_->setEnabled(true);
        for (QWidget *w : withTabs_)
            w->setEnabled(true);
        exit_->setEnabled(true);
        reselect_->setEnabled(true);
    }

    WaitWindow *wait() const { return wait_; }
    // Shows the progress window, not modal, over the main window.
    void openWait() { wait_->showOver(window_); }
    // Closes it at a sequence's end: hidden, the bar and the animation back
    // at their start.
    void closeWait()
    {
        wait_->reset();
        wait_->WaitAnimStep = 0;
    }
    // Sets the bar and the value the progress stepping starts from.
    void showProgress(int value)
    {
        wait_->ProgressVal = quint8(std::clamp(value, 0, 255));
        wait_->setBar(value);
    }

private:
    QWidget *window_;
    QTabWidget *tabs_;
    QPushButton *exit_;
    QPushButton *reselect_;
    WaitWindow *wait_;
    QList<QWidget *> withTabs_;
};

}  // namespace kx51
