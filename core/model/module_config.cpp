#include "core/model/module_config.h"

namespace kx51 {

ModuleConfig factoryConfig()
{
    ModuleConfig c;
    c.alarmCount = 3;
    c.alarmInterval = 5;
    c.phones.fill(QStringLiteral("13500000000"));
    return c;
}

quint8 levelMask(const ModuleConfig &c)
{
    quint8 mask = 0;
    for (int k = 0; k < DigitalChannelCount; ++k)
        mask |= quint8(c.channels[k].highLevel ? 1u << k : 0);
    return mask;
}

quint16 enableMask(const ModuleConfig &c)
{
    quint16 mask = 0;
    for (int i = 0; i < ChannelCount; ++i)
        mask |= quint16(c.channels[i].enabled ? 1u << i : 0);
    return mask;
}

}  // namespace kx51
