// "设  置": writes back to the module every field of the sheet the user has
// marked, and nothing else. The count and interval go first, from the
// button; then the write plan's 28 steps send one row each when one of its
// fields is marked (alarm texts, relay-and-number rows, levels and
// thresholds, enables, window coefficient, debounce delay), paced by time
// alone. A row loses its marks once its request has left whole; a row that
// never left keeps them.
//
// With "写入后回读校验" ticked (remembered between runs), the rows sent keep
// their marks until a read-back (read_back.h) has proved them; a write
// that did not run to its end is not read back and leaves the marks as
// without the check.
#pragma once

#include "core/protocol/times.h"
#include "gui/kit/engine_run.h"

namespace kx51 {

class Busy;
class ReadBack;
class SheetModel;
class SheetPage;

class WriteSequence : public QObject {
    Q_OBJECT
public:
    WriteSequence(SheetPage &page, SheetModel &model, exchange::Engine &engine, Busy &busy, QObject *parent);

    // The click on "设  置".
    void start();

private:
    void stepDone(int index);
    void finished(const exchange::Engine::Result &result);

    SheetPage &page_;
    SheetModel &model_;
    Busy &busy_;
    EngineRun run_;
    ReadBack *readBack_;
    bool verifying_ = false;  // this write is read back
    ModuleConfig written_;
    // The pause before the first alarm text: 500 ms before the first
    // write, then the one the last write ended on.
    int firstPauseMs_ = times::FirstWritePauseMs;
    FieldSet edited_;  // the fields marked when the write began
};

}  // namespace kx51
