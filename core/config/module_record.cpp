/*
 * Keeps the record in step: answers and writes copy only their own fields and add them to the
 * known set, while forget clears both.
 */
#include "core/config/module_record.h"

#include "core/config/from_answers.h"

namespace kx51 {

void ModuleRecord::answered(const codec::Answer &answer) { known_.insert(applyAnswer(config_, answer)); }


void ModuleRecord::written(const ModuleConfig &values, const FieldSet &fields)
{
    copyFields(config_, values, fields);
    known_.insert(fields);
}

void ModuleRecord::forget()
{
    config_ = {};
    known_ = {};
}

}  // namespace kx51
