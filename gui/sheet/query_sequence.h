// "查  询": reads the module's whole alarm configuration into the sheet.
// The sheet is cleared and unmarked, the window locked and the progress
// window shown; then the query plan runs: 29 queries, each 5 ms after the
// answer to the one before, an unanswered one sent again after 1600 ms,
// three sends in all, and then the query gives up with its message. The
// answers fill the sheet as they arrive (the main window shows them). Every
// field of the sheet is shown as unread from the start until an answer has
// filled it, so a query that did not finish leaves the fields it did not
// read marked as such.
#pragma once

#include "gui/kit/engine_run.h"

namespace kx51 {

class Busy;
class SheetModel;

class QuerySequence : public QObject {
    Q_OBJECT
public:
    QuerySequence(SheetModel &model, QWidget *window, exchange::Engine &engine, Busy &busy, QObject *parent);

    // The click on "查  询".
    void start();

private:
    void clearSheet();
    void finished(const exchange::Engine::Result &result);

    SheetModel &model_;
    QWidget *window_;
    Busy &busy_;
    EngineRun run_;
};

}  // namespace kx51
