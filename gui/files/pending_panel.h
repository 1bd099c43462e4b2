// "待写入": every marked field, live, one line each: the field, the value
// the module is known to hold, and the value that will be written. It reads
// the controls and the module record; it adds nothing to any exchange.
#pragma once

#include <QWidget>

class QLabel;
class QListWidget;

namespace kx51 {

class Sheet;
class PhonePage;
class ModuleMemory;

class PendingPanel : public QWidget {
    Q_OBJECT
public:
    PendingPanel(Sheet &sheet, PhonePage &phones, const ModuleMemory &memory, QWidget *parent);

    QListWidget *list() const { return list_; }
    // The lines shown, in field order.
    QStringList lines() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QWidget *control);
    void refreshSoon();
    void refresh();

    Sheet &sheet_;
    PhonePage &phones_;
    const ModuleMemory &memory_;
    QLabel *title_;
    QListWidget *list_;
    bool refreshQueued_ = false;
};

}  // namespace kx51
