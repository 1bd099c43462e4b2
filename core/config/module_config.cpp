/*
 * Builds the default configuration: alarm count 3, interval 5, every phone slot one number.
 */
#include "core/config/module_config.h"

namespace kx51 {

ModuleConfig factoryConfig()
{
    ModuleConfig c;
    c.alarmCount = 3;
    c.alarmInterval = 5;
    c.phones.fill(QStringLiteral("13500000000"));
    return c;
}

}  // namespace kx51
