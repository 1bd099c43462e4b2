/*
 * Bridges the sheet page and the phone page to the field-set model. It reads what the controls
 * show into a ModuleConfig, finds boxes that are empty or hold text that parses to no value,
 * writes chosen fields back into the controls, and reads or sets the marks. Settings fields go
 * through the sheet's own helpers, while phone fields are handled box by box here, so each
 * function splits a FieldSet with FieldSet::settings() and FieldSet::phones().
 */
#include "gui/files/shown_config.h"

#include "core/model/checks.h"
#include "gui/kit/ui_kit.h"
#include "gui/phones/phone_page.h"
#include "gui/sheet/sheet.h"
#include "gui/sheet/sheet_fill.h"
#include "gui/sheet/sheet_values.h"

namespace kx51 {

ModuleConfig shownConfig(const Sheet &sheet, const PhonePage &phones)
{
    // Phone numbers are taken raw from their boxes and are not checked, overriding whatever
    // sheetValues left in c.phones.
    ModuleConfig c = sheetValues(sheet);
    for (int n = 0; n < PhoneCount; ++n)
        c.phones[n] = phones.numbers[n]->text();
    return c;
}

FieldSet emptyFields(const Sheet &sheet, const PhonePage &phones)
{
    const SheetPage &p = sheet.page;
    FieldSet empty;
    // Only channels from DigitalChannelCount upward have their threshold boxes checked.
    for (int i = DigitalChannelCount; i < ChannelCount; ++i) {
        if (p.threshold(i)->text().isEmpty())
            empty.insert({FieldKind::Threshold, i});
    }
    // The four scalar settings with their boxes; their FieldIds carry a kind alone.
    const std::pair<QLineEdit *, FieldKind> scalars[] = {{p.Text27, FieldKind::AlarmCount},
                                                          {p.Text28, FieldKind::AlarmInterval},
                                                          {p.Text30, FieldKind::WindowCoefficient},
                                                          {p.Text31, FieldKind::DebounceDelay}};
    for (const auto &[box, kind] : scalars) {
        if (box->text().isEmpty())
            empty.insert({kind});
    }
    for (int n = 0; n < PhoneCount; ++n) {
        if (phones.numbers[n]->text().isEmpty())
            empty.insert({FieldKind::Phone, n});
    }
    return empty;
}

FieldSet valuelessFields(const Sheet &sheet)
{
    const SheetPage &p = sheet.page;
    FieldSet bad;
    // Only a box with text but no value is flagged, so an empty box never lands here; emptyFields
    // reports it instead.
    const auto check = [&bad](const QLineEdit *box, FieldId f, bool hasValue) {
        if (!box->text().isEmpty() && !hasValue)
            bad.insert(f);
    };
    // Thresholds are parsed against Range::Writable, while the four scalars below use
    // Range::Module; phone boxes are not checked at all.
    for (int i = DigitalChannelCount; i < ChannelCount; ++i)
        check(p.threshold(i), {FieldKind::Threshold, i}, valueOfText(FieldKind::Threshold, p.threshold(i)->text(), Range::Writable).has_value());
    check(p.Text27, {FieldKind::AlarmCount}, valueOfText(FieldKind::AlarmCount, p.Text27->text(), Range::Module).has_value());
    check(p.Text28, {FieldKind::AlarmInterval}, valueOfText(FieldKind::AlarmInterval, p.Text28->text(), Range::Module).has_value());
    check(p.Text30, {FieldKind::WindowCoefficient}, valueOfText(FieldKind::WindowCoefficient, p.Text30->text(), Range::Module).has_value());
    check(p.Text31, {FieldKind::DebounceDelay}, valueOfText(FieldKind::DebounceDelay, p.Text31->text(), Range::Module).has_value());
    return bad;
}

void showFields(Sheet &sheet, PhonePage &phones, const ModuleConfig &config, const FieldSet &fields)
{
    // Only the settings part goes to showConfig, and phone boxes outside the given set keep their
    // text.
    showConfig(sheet, config, fields & FieldSet::settings());
    for (const FieldId f : (fields & FieldSet::phones()).list())
        phones.numbers[f.index]->setText(config.phones[f.index]);
}

FieldSet markedFields(const Sheet &sheet, const PhonePage &phones)
{
    FieldSet marked = sheet.markedFields();
    for (int n = 0; n < PhoneCount; ++n) {
        // A phone box counts as marked whenever ui::isMarked says so.
        if (ui::isMarked(phones.numbers[n]))
            marked.insert({FieldKind::Phone, n});
    }
    return marked;
}

void setMarks(Sheet &sheet, PhonePage &phones, const FieldSet &marked, const FieldSet &unmarked)
{
    // Marking runs before unmarking, for the sheet and for the phones alike, so a field found in
    // both sets ends unmarked.
    sheet.markFields(marked & FieldSet::settings());
    sheet.unmark(unmarked & FieldSet::settings());
    for (const FieldId f : (marked & FieldSet::phones()).list())
        ui::setTextColour(phones.numbers[f.index], ui::MarkColour);
    for (const FieldId f : (unmarked & FieldSet::phones()).list())
        ui::setTextColour(phones.numbers[f.index], ui::NormalColour);
}

}  // namespace kx51
