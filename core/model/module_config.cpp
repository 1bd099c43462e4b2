/*
 * Builds the factory configuration, the bit masks the set requests carry, and an alarm text in the
 * form a configuration keeps.
 */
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

quint16 numberMask(const std::array<bool, PhoneCount> &ticked)
{
    quint16 mask = 0;
    for (int n = 0; n < PhoneCount; ++n)
        mask |= quint16(ticked[n] ? 1u << n : 0);
    return mask;
}

QString configText(const QString &shown)
{
    QString text = shown;
    // Only trailing spaces go; leading and inner ones stay, so "AB  C  " becomes "AB  C".
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

}  // namespace kx51
