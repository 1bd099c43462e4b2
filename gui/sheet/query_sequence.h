// "查  询": reads the module's whole alarm configuration into the sheet.
// The sheet is cleared and unmarked, the window locked and the progress
// window shown; then the query plan runs: 29 queries, each 5 ms after the
// answer to the one before, an unanswered one sent again after 1600 ms,
// three sends in all, and then the query gives up with its message. The
// answers fill the sheet through its answer handlers as they arrive. After
// a query that did not finish, the fields no answer has filled are shown as
// unread until an answer fills them or the next query starts.
#pragma once

#include "gui/kit/engine_run.h"

namespace kx51 {

class Busy;
class Sheet;

class QuerySequence : public QObject {
    Q_OBJECT
public:
    QuerySequence(Sheet &sheet, exchange::Engine &engine, Busy &busy, QObject *parent);

    // The click on "查  询".
    void start();

private:
    void clearSheet();
    void finished(const exchange::Engine::Result &result);
    void answered(const QByteArray &answer);

    Sheet &sheet_;
    // The fields the answers since the last start have filled, and whether
    // the fields without an answer are shown as unread.
    FieldSet filled_;
    bool showingUnread_ = false;
    Busy &busy_;
    EngineRun run_;
};

}  // namespace kx51
