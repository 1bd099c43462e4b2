// What reading a module back after a write proves: a field is confirmed
// when an answer carried it and it holds the value written. The windows
// and the command line judge their read-backs alike.
#pragma once

#include "core/model/fields.h"

namespace kx51 {

// The fields of `sent` that the read-back does not confirm: read back
// different from `written`, or carried by no answer (`answered`: the fields
// the read-back's answers filled into `readBack`).
FieldSet unconfirmed(const ModuleConfig &written, const ModuleConfig &readBack, const FieldSet &answered,
                     const FieldSet &sent);

}  // namespace kx51
