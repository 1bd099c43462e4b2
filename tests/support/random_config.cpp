/*
 * Draws module configurations from a seeded QRandomGenerator, so one seed gives the same
 * configuration on every run. It also reads simulator states and compares configurations through
 * the config JSON reader and the field diff. randomConfig uses the generator in a fixed order: the
 * four global settings, then each channel's fields, then the phones. Changing that order changes
 * every configuration drawn after that point.
 */
#include "random_config.h"

#include "core/config/config_json.h"
#include "core/model/fields.h"

#include <QRandomGenerator>
#include <QtDebug>

namespace kx51::test {

namespace {

const QString TextPool = QString::fromUtf8("报警门窗温度压力水位高低故障电池电源火烟感1号2号ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                           "abcdefghijklmnopqrstuvwxyz0123456789 -_#%:/.,()");

QString randomText(QRandomGenerator &rng)
{
    // bounded(21) gives 0 to 20, so texts are up to 20 characters before trimming.
    const int length = rng.bounded(21);
    QString text;
    for (int k = 0; k < length; ++k)
        text += TextPool.at(rng.bounded(int(TextPool.size())));
    // A module fills a text with spaces; trailing ones cannot be told apart.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QString randomMobile(QRandomGenerator &rng)
{
    // The number is 1, then one of 3, 5 or 8, then nine digits: eleven digits in all.
    QString number = QStringLiteral("1") + QStringLiteral("358").at(rng.bounded(3));
    for (int k = 0; k < 9; ++k)
        number += QChar('0' + rng.bounded(10));
    return number;
}

}  // namespace

ModuleConfig randomConfig(quint32 seed)
{
    QRandomGenerator rng(seed);
    ModuleConfig c;
    // bounded(a, b) excludes b, so alarmCount is 1 to 15 and alarmInterval 1 to 255.
    c.alarmCount = rng.bounded(1, 16);
    c.alarmInterval = rng.bounded(1, 256);
    c.debounceDelay = rng.bounded(256);
    c.windowCoefficient = rng.bounded(21);
    for (int i = 0; i < ChannelCount; ++i) {
        ChannelConfig &ch = c.channels[i];
        ch.enabled = rng.bounded(2) == 1;
        // Digital channels draw a level and the others a threshold; the field not drawn keeps the
        // value ModuleConfig starts with.
        if (isDigitalChannel(i))
            ch.highLevel = rng.bounded(2) == 1;
        else
            ch.threshold = rng.bounded(100);
        ch.relay = rng.bounded(4);
        const int shape = rng.bounded(4);  // none, all, one, any
        // The one-bit mask takes its bit from seed and channel, so seed 5 on channel 3 sets bit 8,
        // and across seeds every bit gets used.
        ch.numbers = shape == 0 ? 0 : shape == 1 ? 0xFFFF : shape == 2 ? quint16(1u << ((seed + i) % 16))
                                                                        : quint16(rng.bounded(0x10000));
        ch.text = randomText(rng);
    }
    for (QString &phone : c.phones)
        phone = randomMobile(rng);
    return c;
}

ModuleConfig configOfState(const QJsonObject &state)
{
    ConfigReadOptions options;
    options.range = Range::Module;
    options.passwordAllowed = true;
    options.extraKeys = {QStringLiteral("hardware")};
    QString error;
    const auto doc = configFromJson(state, options, error);
    if (!doc) {
        qWarning() << "not a simulator state:" << error;
        // After the warning, the factory configuration is returned, so a comparison then reports
        // differences rather than stopping.
        return factoryConfig();
    }
    return doc->config;
}

QStringList configDifferences(const ModuleConfig &from, const ModuleConfig &to)
{
    QStringList lines;
    for (FieldId f : diff(from, to).list())
        lines << QStringLiteral("%1: %2 became %3").arg(fieldName(f), valueText(from, f), valueText(to, f));
    return lines;
}

}  // namespace kx51::test
