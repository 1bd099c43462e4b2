// The page "报警通道设置" shown from the windows' model: every control
// displays its field's value, mark and unread sign as the model holds them,
// and turns the user's edits into changes of the model.
//
// Only the user's own actions mark: a typed character (also one the field
// refuses), a list choice, a mouse press on a box, a paste or a drop.
// Values the program sets never mark, but run the same change processing
// (the boxes' field checks).
#pragma once

#include "gui/kit/marks.h"
#include "gui/model/sheet_model.h"
#include "gui/sheet/sheet_page.h"

#include <QObject>
#include <array>

namespace kx51 {

class Sheet : public QObject {
    Q_OBJECT
public:
    Sheet(SheetPage &page, SheetModel &model);

    SheetPage &page;
    SheetModel &model;

    // The values a set request carries beside the boxes' texts, computed
    // from the model as it stands: the enabled channels, the DI channels
    // that alarm high, each channel's relay.
    quint16 EnableMask() const;
    quint8 LevelMask() const;
    std::array<quint8, ChannelCount> RelayNo() const;

    // 15 takes every mark of the sheet off (the number headers' too); 255
    // marks every control of the sheet.
    void ChgColor(int colour);

    // Every control that carries the mark, in the order ChgColor sets them.
    QList<QWidget *> markedControls() const;
    // The controls that show a field (all sixteen boxes for a channel's numbers).
    QList<QWidget *> controlsOf(FieldId field) const;
    // The fields of the sheet with at least one marked control.
    FieldSet markedFields() const;
    void markFields(const FieldSet &fields);
    void unmark(const FieldSet &fields);

private:
    void bindChannel(int i);
    void bindBox(QLineEdit *box, FieldId field);
    QWidget *controlAt(const MarkSpot &spot) const;
    void showValue(FieldId field);
    void showMark(const MarkSpot &spot);
    void showUnreadSigns(const FieldSet &fields);
};

}  // namespace kx51
