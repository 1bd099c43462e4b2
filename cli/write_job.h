// Writing a configuration to a module, only what differs, and proving it:
//
//   read the module  ->  values = the module with the file's fields copied in
//   -> changed = the fields whose values differ
//   -> save the module as it was (a backup in the data folder)
//   -> the write plan for the changed settings, the phone-book plan for the
//      changed numbers (their order and pace)
//   -> read the written fields back and compare.
//
// With dryRun it stops after working out the frames and shows them decoded;
// nothing is sent and no backup is made.
#pragma once

#include "cli/module_job.h"
#include "core/config/config_json.h"
#include "core/store/backups.h"

#include <memory>

namespace kx51::cli {

// Backups written at once, each holding its file open while it syncs: 16
// at a time took 0.15 ms a file here, one at a time 3 ms (the syncs share
// the file system's journal).
constexpr int BackupWriters = 16;

struct WriteRequest {
    ConfigDocument file;  // the values to write and which fields the file gives
    FieldSet readFields;  // what to read first (and keep in the backup)
    bool dryRun = false;
    bool verify = true;
    bool json = false;                   // the result is printed as JSON, not as a table
    std::shared_ptr<BackupRun> backups;  // of all the modules of the command
};

class WriteJob : public ModuleJob {
public:
    WriteJob(const QString &port, const LineOptions &options, const WriteRequest &request);

private:
    enum class FieldResult { Unsent, Written, Verified, Mismatch };

    void begin() override;
    void planWrite(const ModuleConfig &current);
    // Saves the backup, then `then`; or ends the job when it cannot.
    void saveBackupThen(std::function<void()> then);
    void showDryRun(const QList<exchange::Plan> &plans);
    void runPlans(QList<exchange::Plan> plans);
    void verify();
    // Tells what happened to every changed field and ends the job.
    void conclude(int exitCode, const QString &message = {});

    WriteRequest request_;
    ModuleConfig current_;
    ModuleConfig values_;
    FieldSet changed_;
    FieldSet sent_;
    FieldSet verified_;
    FieldSet mismatched_;
    ModuleConfig readBack_;
};

}  // namespace kx51::cli
