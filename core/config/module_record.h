// What the tool knows the connected module holds: the fields it answered,
// and the fields written to it since, each with its value. A field never
// answered nor written is not known; a new connection knows nothing.
#pragma once

#include "core/model/fields.h"
#include "core/protocol/codec.h"

namespace kx51 {

class ModuleRecord {
public:
    const ModuleConfig &config() const { return config_; }
    const FieldSet &known() const { return known_; }
    bool isEmpty() const { return known_.isEmpty(); }

    // An accepted answer: the fields it carries, where it says.
    void answered(const codec::Answer &answer);
    // Set requests that left whole: the fields they carried, with the values sent.
    void written(const ModuleConfig &values, const FieldSet &fields);
    void forget();

private:
    ModuleConfig config_;
    FieldSet known_;
};

}  // namespace kx51
