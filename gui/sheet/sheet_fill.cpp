/*
 * Writes the chosen fields of a configuration into the page's controls, one case per field kind.
 * The controls' own change handlers then carry the values on, as for a module's answer.
 */
#include "gui/sheet/sheet_fill.h"

#include "gui/sheet/sheet.h"

namespace kx51 {

namespace {
void setComboText(QComboBox *box, const QString &text) { box->setCurrentIndex(box->findText(text)); }
}  // namespace

void showConfig(Sheet &sheet, const ModuleConfig &config, const FieldSet &fields)
{
    SheetPage &page = sheet.page;
    for (const FieldId f : fields.list()) {
        const int i = f.index;
        // Level and Threshold share a case, because the channel's type, not the field kind, picks
        // the control; either id shows whichever control the channel has.
        switch (f.kind) {
        case FieldKind::Enabled:
            page.Check6[i]->setCheckState(config.channels[i].enabled ? Qt::Checked : Qt::Unchecked);
            break;
        case FieldKind::Level:
        case FieldKind::Threshold:
            if (isDigitalChannel(i))
                setComboText(page.Combo1[i], levelTexts()[config.channels[i].highLevel ? 0 : 1]);
            else
                page.threshold(i)->setText(tenthsText(config.channels[i].threshold));
            break;
        case FieldKind::Relay:
            // A relay outside the list's range leaves the list as it was.
            if (config.channels[i].relay >= 0 && config.channels[i].relay < relayTexts().size())
                setComboText(page.Combo2[i], relayTexts()[config.channels[i].relay]);
            break;
        case FieldKind::Numbers:
            // Bit n of numbers ticks box n: 6 (binary 110) ticks numbers 2 and 3.
            for (int n = 0; n < PhoneCount; ++n)
                page.numbers[n][i]->setChecked(config.channels[i].numbers >> n & 1);
            break;
        case FieldKind::Text:
            page.alarmTexts[i]->setText(config.channels[i].text);
            break;
        case FieldKind::AlarmCount:
            page.Text27->setText(QString::number(config.alarmCount));
            break;
        case FieldKind::AlarmInterval:
            page.Text28->setText(QString::number(config.alarmInterval));
            break;
        case FieldKind::WindowCoefficient:
            page.Text30->setText(tenthsText(config.windowCoefficient));
            break;
        case FieldKind::DebounceDelay:
            page.Text31->setText(QString::number(config.debounceDelay));
            break;
        // Phone numbers have their own page and are skipped here.
        case FieldKind::Phone:
            break;
        }
    }
}

}  // namespace kx51
