#include "gui/files/module_memory.h"

#include "core/exchange/engine.h"
#include "core/exchange/plans.h"
#include "core/link/frame_link.h"
#include "core/protocol/codec.h"
#include "core/store/backups.h"
#include "gui/model/sheet_model.h"

#include <QTimer>

namespace kx51 {

ModuleMemory::ModuleMemory(exchange::Engine &engine, const FrameLink &link, SheetModel &model, QObject *parent)
    : QObject(parent), engine_(engine), link_(link), model_(model)
{
    connect(&engine, &exchange::Engine::started, this, &ModuleMemory::runStarted);
    connect(&engine, &exchange::Engine::stepDone, this, &ModuleMemory::stepDone);
}

const ModuleRecord &ModuleMemory::record() const { return model_.module(); }

void ModuleMemory::runStarted(const exchange::Plan &plan)
{
    const ModuleRecord &record = model_.module();
    if (!exchange::changesModule(plan) || record.isEmpty())
        return;
    // The record is taken now, before the first request; the file is
    // written once that request is on its way, so the backup costs the
    // exchange no time.
    const ModuleRecord before = record;
    const QString port = link_.line()->name();
    QTimer::singleShot(0, this, [this, before, port] {
        QString error;
        if (!saveBackup(before.config(), before.known(), port, error))
            emit backupFailed(error);
    });
}

void ModuleMemory::stepDone(int index)
{
    const exchange::Step &step = engine_.plan().steps[index];
    if (step.request.kind == codec::Request::FactoryReset) {
        // Whatever the module held is gone, and so is every value the
        // windows showed as its own; what it holds now is read anew.
        model_.moduleReset();
        return;
    }
    if (!exchange::setsFields(step))
        return;
    // What the module now holds is what it reads from the frame.
    if (const auto sent = codec::readRequest(step.request.bytes); sent && sent->kind == codec::Request::Set)
        model_.moduleWritten(sent->values, sent->fields);
}

}  // namespace kx51
