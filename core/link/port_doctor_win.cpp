// What the port doctor reads on Windows: a device is granted by its security
// settings rather than by groups, and no other program's handles are open
// to a user, so only the user's name is known.
#include "core/link/port_doctor.h"

#include <QtGlobal>

namespace kx51 {

SystemFacts SystemFacts::live()
{
    SystemFacts f;
    f.userName = qEnvironmentVariable("USERNAME");
    return f;
}

}  // namespace kx51
