/*
 * Takes from the sent fields those both answered and read back equal to what was written.
 */
#include "core/config/read_back.h"

namespace kx51 {

FieldSet unconfirmed(const ModuleConfig &written, const ModuleConfig &readBack, const FieldSet &answered,
                     const FieldSet &sent)
{
    const FieldSet confirmed = answered - diff(written, readBack);
    return sent - confirmed;
}

}  // namespace kx51
