/*
 * Binds each phone-number box to the sheet model in both directions: typing goes into the model,
 * and the model's value, mark and unread changes come back to the box. Each box is filled from the
 * model before its textChanged is connected, so the first fill is not written back into the model.
 */
#include "gui/phones/phone_boxes.h"

#include "gui/kit/marks.h"
#include "gui/kit/ui_kit.h"
#include "gui/model/sheet_model.h"
#include "gui/phones/phone_page.h"

namespace kx51 {

PhoneBoxes::PhoneBoxes(PhonePage &page, SheetModel &model) : QObject(&page)
{
    for (int n = 0; n < PhoneCount; ++n) {
        QLineEdit *box = page.numbers[n];
        const FieldId field{FieldKind::Phone, n};
        box->setText(model.boxText(field));
        // The lambda copies box and field, so each connection keeps its own index after the loop
        // moves on.
        connect(box, &QLineEdit::textChanged, this, [&model, box, field] { model.setBoxText(field, box->text()); });
        markThrough(box, [&model, field] { model.mark({field}); });
    }
    connect(&model, &SheetModel::valueChanged, this, [&page, &model](FieldId f) {
        if (f.kind != FieldKind::Phone)
            return;
        QLineEdit *box = page.numbers[f.index];
        const QString text = model.boxText(f);
        // Comparing first leaves a box alone when the change came from its own typing, so its text
        // is not set again under the cursor.
        if (box->text() != text)
            box->setText(text);
    });
    connect(&model, &SheetModel::markChanged, this, [&page, &model](const MarkSpot &spot) {
        if (spot.field.kind == FieldKind::Phone)
            ui::setTextColour(page.numbers[spot.field.index],
                              model.markOf(spot) == Mark::Marked ? ui::MarkColour : ui::NormalColour);
    });
    const auto showUnread = [&page, &model](const FieldSet &fields) {
        // Only the phone fields in the changed set are touched here; all other fields in it are
        // skipped.
        for (const FieldId f : (fields & FieldSet::phones()).list())
            ui::showUnread(page.numbers[f.index], model.unread().contains(f));
    };
    connect(&model, &SheetModel::unreadChanged, this, showUnread);
    // Called once directly so the boxes show the unread state present at construction, before any
    // unreadChanged arrives.
    showUnread(FieldSet::phones());
}

}  // namespace kx51
