// "写入后回读校验": after a write that ran to its end, the fields it sent are
// read back with the query's own exchanges (exchange::ModuleRead) while the
// progress window stays up. A field that reads back as written loses its
// mark. One that reads back different, or that no answer carried, keeps it
// and shows the value written (the answers have also been shown on the
// sheet as they came), and one message lists them all. Stopped by the
// user, it asks nothing: what it did not confirm keeps its mark.
#pragma once

#include "core/exchange/module_read.h"

#include <QWidget>
#include <memory>

namespace kx51 {

class Busy;
class SheetModel;

class ReadBack : public QObject {
    Q_OBJECT
public:
    ReadBack(SheetModel &model, QWidget *window, exchange::Engine &engine, Busy &busy, QObject *parent);
    ~ReadBack() override;

    // Reads back `sent`, written from `written` (the sheet's values at the
    // write's start); it ends the write: the window is unlocked and the
    // progress window closed when it is done.
    void start(const ModuleConfig &written, const FieldSet &sent);

private:
    void finished(const exchange::Engine::Result &result);

    SheetModel &model_;
    QWidget *window_;
    exchange::Engine &engine_;
    Busy &busy_;
    std::unique_ptr<exchange::ModuleRead> reading_;
    ModuleConfig written_;
    FieldSet sent_;
    bool started_ = false;  // the reading ran: a cancel of it is the user's stop
};

}  // namespace kx51
