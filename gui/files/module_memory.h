// The windows' memory of the connected module: every answer and every set
// request that left whole go into its record (what the "待写入" panel and a
// configuration file compare with), and before any run that changes the
// module, the record as it stands is saved as a backup.
#pragma once

#include "core/config/module_record.h"

#include <QObject>

namespace kx51 {

namespace exchange {
class Engine;
struct Plan;
}
class Sheet;
class PhonePage;
class FrameLink;

class ModuleMemory : public QObject {
    Q_OBJECT
public:
    ModuleMemory(exchange::Engine &engine, const FrameLink &link, Sheet &sheet, PhonePage &phones, QObject *parent);

    const ModuleRecord &record() const { return record_; }
    // A new module on the line: nothing of it is known yet.
    void forget();

signals:
    void changed();
    // A backup could not be written; the run went on all the same.
    void backupFailed(const QString &error);

private:
    void runStarted(const exchange::Plan &plan);
    void stepDone(int index);

    exchange::Engine &engine_;
    const FrameLink &link_;
    Sheet &sheet_;
    PhonePage &phones_;
    ModuleRecord record_;
};

}  // namespace kx51
