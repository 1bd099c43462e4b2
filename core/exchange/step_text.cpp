/*
 * Builds the progress display's line for one step from the plan's Verb and the step's fields: one
 * channel's row, one phone number, or else the first field's label. A step that sends nothing or
 * accounts for no field, or a step of a plan without a verb, gets an empty string.
 */
#include "core/exchange/step_text.h"

#include <QCoreApplication>
#include <algorithm>

namespace kx51::exchange {

namespace {

QString verbText(Verb verb)
{
    switch (verb) {
    case Verb::Read: return QCoreApplication::translate("StepText", "读取");
    case Verb::Write: return QCoreApplication::translate("StepText", "写入");
    case Verb::ReadBack: return QCoreApplication::translate("StepText", "回读");
    case Verb::None: break;
    }
    return {};
}

bool isChannelField(FieldId f) { return kindInfo(f.kind).scope == FieldScope::Channel; }

// One channel's row, one phone number, or else the first field's caption
// (a step of every channel: the levels, the enables).
QString targetText(const FieldSet &fields)
{
    // The set is never empty here, because stepText returns first for an empty one, so first() is
    // defined.
    const QList<FieldId> list = fields.list();
    const FieldId first = list.first();
    // For example, channel 7's row fields all have channel scope and index 6, which gives "通道
    // 7/%2". The levels of every channel differ in index, so they fall to the label.
    const bool oneChannel = std::all_of(list.begin(), list.end(), [first](FieldId f) {
        return isChannelField(f) && f.index == first.index;
    });
    if (oneChannel)
        return QCoreApplication::translate("StepText", "通道 %1/%2").arg(first.index + 1).arg(ChannelCount);
    if (first.kind == FieldKind::Phone && list.size() == 1)
        return QCoreApplication::translate("StepText", "号码 %1/%2").arg(first.index + 1).arg(PhoneCount);
    return fieldLabel(first).field;
}

}  // namespace

QString stepText(const Plan &plan, int index)
{
    if (index < 0 || index >= plan.steps.size())
        return {};
    const Step &step = plan.steps[index];
    const QString verb = verbText(plan.verb);
    if (verb.isEmpty() || step.request.isEmpty() || step.fields.isEmpty())
        return {};
    return verb + QLatin1Char(' ') + targetText(step.fields);
}

}  // namespace kx51::exchange
