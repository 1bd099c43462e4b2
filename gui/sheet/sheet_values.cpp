/*
 * Reads the page back into a module configuration and names the marked fields whose text cannot be
 * sent. sheetValues reads the threshold, number, text and scalar boxes directly, while enables,
 * levels and relays come from the Sheet's masks and relay list. unsendableFields tests each box
 * against the same range its value is parsed with, and uses the marks to decide which groups to
 * test. It returns translated field names for the message.
 */
#include "gui/sheet/sheet_values.h"

#include "core/model/checks.h"
#include "gui/kit/ui_kit.h"
#include "gui/sheet/sheet.h"

#include <QCoreApplication>

namespace kx51 {

namespace {

// A box's value as far as a module could hold it; 0 for a text without one.
int value(FieldKind kind, const QString &text, Range range = Range::Module)
{
    // Text without a value in range reads as 0, so a word or an out-of-range number yields 0
    // rather than failing.
    return valueOfText(kind, text, range).value_or(0);
}

// Marked and not empty, yet without a value.
bool lacksValue(const QLineEdit *box, bool hasValue)
{
    // An empty marked box is not counted as lacking a value.
    return ui::isMarked(box) && !box->text().isEmpty() && !hasValue;
}

}  // namespace

ModuleConfig sheetValues(const Sheet &sheet)
{
    const SheetPage &p = sheet.page;
    ModuleConfig c;
    for (int i = 0; i < ChannelCount; ++i) {
        ChannelConfig &ch = c.channels[i];
        ch.enabled = sheet.EnableMask >> i & 1;
        if (isDigitalChannel(i))
            ch.highLevel = sheet.LevelMask >> i & 1;
        else
            ch.threshold = value(FieldKind::Threshold, p.threshold(i)->text(), Range::Writable);
        ch.relay = sheet.RelayNo[i];
        std::array<bool, PhoneCount> ticked{};
        for (int n = 0; n < PhoneCount; ++n)
            ticked[n] = p.numbers[n][i]->isChecked();
        ch.numbers = numberMask(ticked);
        ch.text = p.alarmTexts[i]->text();
    }
    c.alarmCount = value(FieldKind::AlarmCount, p.Text27->text());
    c.alarmInterval = value(FieldKind::AlarmInterval, p.Text28->text());
    c.windowCoefficient = value(FieldKind::WindowCoefficient, p.Text30->text());
    c.debounceDelay = value(FieldKind::DebounceDelay, p.Text31->text());
    return c;
}

QStringList unsendableFields(const Sheet &sheet)
{
    const SheetPage &p = sheet.page;
    QStringList bad;
    // Count and interval are checked together: a mark on either one checks both boxes.
    const bool countOrInterval = ui::isMarked(p.Text27) || ui::isMarked(p.Text28);
    if (countOrInterval && !p.Text27->text().isEmpty() && !valueOfText(FieldKind::AlarmCount, p.Text27->text(), Range::Module))
        bad << QCoreApplication::translate("Fields", "报警次数");
    if (countOrInterval && !p.Text28->text().isEmpty() && !valueOfText(FieldKind::AlarmInterval, p.Text28->text(), Range::Module))
        bad << QCoreApplication::translate("Fields", "报警时间间隔");
    const FieldSet marked = sheet.markedFields();
    bool levelsOrThresholds = false;
    // Any marked level or threshold makes every analog threshold box be checked, not just the
    // marked one.
    for (int i = 0; i < ChannelCount; ++i)
        levelsOrThresholds = levelsOrThresholds || marked.contains(levelOrThreshold(i));
    if (levelsOrThresholds) {
        for (int i = DigitalChannelCount; i < ChannelCount; ++i) {
            const QString text = p.threshold(i)->text();
            if (!text.isEmpty() && !valueOfText(FieldKind::Threshold, text, Range::Writable))
                bad << QCoreApplication::translate("Fields", "%1的报警电平").arg(channelName(i));
        }
    }
    // There is no emptiness test here, unlike the other boxes: a marked box is listed whenever
    // valueOfText gives no value for its text.
    if (ui::isMarked(p.Text30) && !valueOfText(FieldKind::WindowCoefficient, p.Text30->text(), Range::Module))
        bad << QCoreApplication::translate("Fields", "窗口系数");
    if (lacksValue(p.Text31, valueOfText(FieldKind::DebounceDelay, p.Text31->text(), Range::Module).has_value()))
        bad << QCoreApplication::translate("Fields", "抖动延时");
    return bad;
}

}  // namespace kx51
