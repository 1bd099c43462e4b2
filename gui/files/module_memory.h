// Keeping what the windows know of the connected module: every set request
// that left whole goes into the model's record of the module, with the
// values the frame itself carried, and before any run that changes the
// module the record as it stands is saved as a backup. A factory reset that
// left empties the record, and every value shown becomes unread. (Answers
// reach the record from the main window, where each answer is read.)
#pragma once

#include "core/config/module_record.h"

#include <QObject>

namespace kx51 {

namespace exchange {
class Engine;
struct Plan;
}
class FrameLink;
class SheetModel;

class ModuleMemory : public QObject {
    Q_OBJECT
public:
    ModuleMemory(exchange::Engine &engine, const FrameLink &link, SheetModel &model, QObject *parent);

    const ModuleRecord &record() const;

signals:
    // A backup could not be written; the run went on all the same.
    void backupFailed(const QString &error);

private:
    void runStarted(const exchange::Plan &plan);
    void stepDone(int index);

    exchange::Engine &engine_;
    const FrameLink &link_;
    SheetModel &model_;
};

}  // namespace kx51
