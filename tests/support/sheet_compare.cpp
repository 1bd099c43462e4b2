/*
 * Checks a shown SheetPage against a ModuleConfig. Each configured value is turned into the text
 * or check state the sheet should show, and one message is collected per mismatch. The global
 * fields are compared first. Then, for each channel, come its level or threshold, enable box,
 * relay, alarm text and phone boxes, so the differences are listed in that order.
 */
#include "sheet_compare.h"

#include "core/model/fields.h"
#include "core/protocol/codes.h"
#include "gui/sheet/sheet_page.h"

namespace kx51::test {

namespace {

void expect(QStringList &diffs, const QString &field, const QString &shown, const QString &wanted)
{
    // Equal strings add nothing, so an empty list means every field agreed.
    if (shown != wanted)
        diffs << QStringLiteral("%1: shows \"%2\", module has \"%3\"").arg(field, shown, wanted);
}

// Check states are compared as words so that a mismatch reads plainly in the message.
QString checked(bool on) { return on ? QStringLiteral("checked") : QStringLiteral("unchecked"); }

// A value in tenths as the module answers it and the sheet shows it.
QString shownVolts(int tenths) { return analogText(analogByteFromTenths(tenths)); }

}  // namespace

QStringList sheetDifferences(const SheetPage &page, const ModuleConfig &m)
{
    QStringList diffs;
    expect(diffs, "Text27", page.Text27->text(), QString::number(m.alarmCount));
    expect(diffs, "Text28", page.Text28->text(), QString::number(m.alarmInterval));
    // The coefficient goes through the same tenths-to-byte-to-text path as the thresholds, so any
    // change the byte conversion makes also appears in the wanted text.
    expect(diffs, "Text30", page.Text30->text(), shownVolts(m.windowCoefficient));
    expect(diffs, "Text31", page.Text31->text(), QString::number(m.debounceDelay));
    for (int i = 0; i < ChannelCount; ++i) {
        const ChannelConfig &ch = m.channels[i];
        if (isDigitalChannel(i))
            expect(diffs, page.Combo1[i]->objectName(), page.Combo1[i]->currentText(), levelTexts()[ch.highLevel ? 0 : 1]);
        else
            expect(diffs, page.threshold(i)->objectName(), page.threshold(i)->text(), shownVolts(ch.threshold));
        expect(diffs, page.Check6[i]->objectName(), checked(page.Check6[i]->isChecked()), checked(ch.enabled));
        // value() gives an empty string for a relay index outside relayTexts(), which then matches
        // only an empty combo text.
        expect(diffs, page.Combo2[i]->objectName(), page.Combo2[i]->currentText(), relayTexts().value(ch.relay));
        // The module may pad a shorter text with spaces; the sheet keeps them.
        QString shown = page.alarmTexts[i]->text();
        // Only trailing spaces are dropped; leading spaces still count.
        while (shown.endsWith(QLatin1Char(' ')))
            shown.chop(1);
        expect(diffs, page.alarmTexts[i]->objectName(), shown, ch.text);
        for (int n = 0; n < PhoneCount; ++n)
            expect(diffs, page.numbers[n][i]->objectName(), checked(page.numbers[n][i]->isChecked()),
                   checked(ch.numbers >> n & 1));
    }
    return diffs;
}

}  // namespace kx51::test
