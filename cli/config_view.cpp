/*
 * Renders a ModuleConfig, or the differences between two, as terminal tables or as JSON rows,
 * limited to the fields a FieldSet holds. Each value's text comes from valueText and each label
 * from fieldLabel or fieldName, so the tables and the JSON use the same wording.
 */
#include "cli/config_view.h"

#include "cli/text_table.h"
#include "core/config/config_json.h"

namespace kx51::cli {

QString configTable(const ModuleConfig &c, const FieldSet &fields)
{
    QString out;
    TextTable channels({QStringLiteral("通道"), QStringLiteral("通道有效"), QStringLiteral("报警电平"),
                        QStringLiteral("报警继电器"), QStringLiteral("报警号码"), QStringLiteral("报警信息")});
    // Channels follow SheetOrder. A channel gets a row when the set holds any of its fields, and
    // the row then shows all five of its values.
    for (int i : SheetOrder) {
        if (!fields.intersects(FieldSet::channel(i)))
            continue;
        // The level column shows whichever field levelOrThreshold names for the channel.
        channels.addRow({channelName(i), valueText(c, {FieldKind::Enabled, i}), valueText(c, levelOrThreshold(i)),
                         valueText(c, {FieldKind::Relay, i}), valueText(c, {FieldKind::Numbers, i}),
                         valueText(c, {FieldKind::Text, i})});
    }
    if (!channels.isEmpty())
        out += channels.render();
    TextTable scalars({QStringLiteral("参数"), QStringLiteral("值")});
    for (FieldKind kind : {FieldKind::AlarmCount, FieldKind::AlarmInterval, FieldKind::WindowCoefficient,
                           FieldKind::DebounceDelay}) {
        if (fields.contains({kind}))
            scalars.addRow({fieldName({kind}), valueText(c, {kind})});
    }
    // A blank line separates the tables only when one was already written. An empty table is
    // skipped, so an empty set gives an empty string.
    if (!scalars.isEmpty())
        out += (out.isEmpty() ? QString() : QStringLiteral("\n")) + scalars.render();
    TextTable phones({QStringLiteral("号码"), QStringLiteral("电话号码")});
    for (int n = 0; n < PhoneCount; ++n) {
        if (fields.contains({FieldKind::Phone, n}))
            phones.addRow({fieldName({FieldKind::Phone, n}), c.phones[n]});
    }
    if (!phones.isEmpty())
        out += (out.isEmpty() ? QString() : QStringLiteral("\n")) + phones.render();
    return out;
}

QString diffTable(const ModuleConfig &module, const ModuleConfig &file, const FieldSet &fields)
{
    TextTable table({QStringLiteral("通道"), QStringLiteral("参数"), QStringLiteral("模块"), QStringLiteral("文件")});
    for (FieldId f : fields.list()) {
        const FieldLabel label = fieldLabel(f);
        // A field without a channel shows "-" here, while fieldJson leaves out the channel key for
        // such a field instead.
        table.addRow({label.channel.isEmpty() ? QStringLiteral("-") : label.channel, label.field, valueText(module, f),
                      valueText(file, f)});
    }
    return table.render();
}

QJsonObject fieldJson(FieldId f)
{
    const FieldLabel label = fieldLabel(f);
    QJsonObject o{{"field", label.field}, {"key", jsonPath(f)}};
    if (!label.channel.isEmpty())
        o["channel"] = label.channel;
    return o;
}

QJsonArray diffJson(const ModuleConfig &module, const ModuleConfig &file, const FieldSet &fields)
{
    QJsonArray rows;
    for (FieldId f : fields.list()) {
        QJsonObject o = fieldJson(f);
        o["module"] = valueText(module, f);
        o["file"] = valueText(file, f);
        rows.append(o);
    }
    return rows;
}

}  // namespace kx51::cli
