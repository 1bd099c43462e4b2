#include "gui/sheet/sheet_values.h"

#include "gui/model/sheet_model.h"

#include <QCoreApplication>

namespace kx51 {

QStringList unsendableFields(const SheetModel &model)
{
    const FieldSet marked = model.marked();
    const FieldSet valueless = model.valuelessFields();
    QStringList bad;
    // The count and interval go out together: a mark on either sends both.
    if (marked.intersects({{FieldKind::AlarmCount}, {FieldKind::AlarmInterval}})) {
        if (valueless.contains({FieldKind::AlarmCount}))
            bad << QCoreApplication::translate("Fields", "报警次数");
        if (valueless.contains({FieldKind::AlarmInterval}))
            bad << QCoreApplication::translate("Fields", "报警时间间隔");
    }
    // So do the levels and every threshold.
    bool levelsOrThresholds = false;
    for (int i = 0; i < ChannelCount; ++i)
        levelsOrThresholds = levelsOrThresholds || marked.contains(levelOrThreshold(i));
    if (levelsOrThresholds) {
        for (int i = DigitalChannelCount; i < ChannelCount; ++i) {
            if (valueless.contains({FieldKind::Threshold, i}))
                bad << QCoreApplication::translate("Fields", "%1的报警电平").arg(channelName(i));
        }
    }
    // An empty window coefficient has no value either.
    const FieldId coefficient{FieldKind::WindowCoefficient};
    if (marked.contains(coefficient) && (valueless.contains(coefficient) || model.emptyFields().contains(coefficient)))
        bad << QCoreApplication::translate("Fields", "窗口系数");
    if (marked.contains({FieldKind::DebounceDelay}) && valueless.contains({FieldKind::DebounceDelay}))
        bad << QCoreApplication::translate("Fields", "抖动延时");
    return bad;
}

}  // namespace kx51
