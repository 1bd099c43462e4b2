// "待写入": every marked field, live, one line each: the field, the value
// the module is known to hold, and the value that will be written. It shows
// the windows' model and adds nothing to any exchange.
#pragma once

#include <QWidget>

class QLabel;
class QListWidget;

namespace kx51 {

class SheetModel;

class PendingPanel : public QWidget {
    Q_OBJECT
public:
    PendingPanel(const SheetModel &model, QWidget *parent);

    QListWidget *list() const { return list_; }
    // The lines shown, in field order.
    QStringList lines() const;

private:
    void refreshSoon();
    void refresh();

    const SheetModel &model_;
    QLabel *title_;
    QListWidget *list_;
    bool refreshQueued_ = false;
};

}  // namespace kx51
