#include "gui/sheet/sheet_values.h"

#include "core/protocol/encoding.h"
#include "gui/kit/ui_kit.h"
#include "gui/sheet/sheet.h"

#include <QCoreApplication>

namespace kx51 {

namespace {

int whole(const QString &text) { return enc::wholeValue(text, 0, 255).value_or(0); }
int tenths(const QString &text, int high) { return enc::tenthsValue(text, 0, high).value_or(0); }

// Marked and not empty, yet without a value.
bool lacksValue(const QLineEdit *box, bool hasValue)
{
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
            ch.threshold = tenths(p.threshold(i)->text(), 99);
        ch.relay = sheet.RelayNo[i];
        std::array<bool, PhoneCount> ticked{};
        for (int n = 0; n < PhoneCount; ++n)
            ticked[n] = p.numbers[n][i]->isChecked();
        const enc::NumberMask mask = enc::CalcNumberMask(ticked);
        ch.numbers = quint16(mask.hi << 8 | mask.lo);
        ch.text = p.alarmTexts[i]->text();
    }
    c.alarmCount = whole(p.Text27->text());
    c.alarmInterval = whole(p.Text28->text());
    c.windowCoefficient = tenths(p.Text30->text(), 100);
    c.debounceDelay = whole(p.Text31->text());
    return c;
}

QStringList unsendableFields(const Sheet &sheet)
{
    const SheetPage &p = sheet.page;
    QStringList bad;
    const bool countOrInterval = ui::isMarked(p.Text27) || ui::isMarked(p.Text28);
    if (countOrInterval && !p.Text27->text().isEmpty() && !enc::wholeValue(p.Text27->text(), 0, 255))
        bad << QCoreApplication::translate("Fields", "报警次数");
    if (countOrInterval && !p.Text28->text().isEmpty() && !enc::wholeValue(p.Text28->text(), 0, 255))
        bad << QCoreApplication::translate("Fields", "报警时间间隔");
    const FieldSet marked = sheet.markedFields();
    bool levelsOrThresholds = false;
    for (int i = 0; i < ChannelCount; ++i)
        levelsOrThresholds = levelsOrThresholds || marked.contains(levelOrThreshold(i));
    if (levelsOrThresholds) {
        for (int i = DigitalChannelCount; i < ChannelCount; ++i) {
            const QString text = p.threshold(i)->text();
            if (!text.isEmpty() && !enc::tenthsValue(text, 0, 99))
                bad << QCoreApplication::translate("Fields", "%1的报警电平").arg(channelName(i));
        }
    }
    if (ui::isMarked(p.Text30) && !enc::tenthsValue(p.Text30->text(), 0, 100))
        bad << QCoreApplication::translate("Fields", "窗口系数");
    if (lacksValue(p.Text31, enc::wholeValue(p.Text31->text(), 0, 255).has_value()))
        bad << QCoreApplication::translate("Fields", "抖动延时");
    return bad;
}

}  // namespace kx51
