// The behaviour of the parameter sheet: the marks that track the user's
// edits, the field guards, and the values derived from the controls
// (EnableMask, LevelMask, RelayNo).
//
// A field is marked exactly when its text colour is 255 (red). Only the
// user's own actions mark: a typed character (also one the field refuses), a
// list choice, a mouse press on a box. Values the program sets never mark,
// but run the same change processing.
#pragma once

#include "core/model/fields.h"
#include "gui/sheet/sheet_page.h"

#include <QObject>
#include <array>

namespace kx51 {

class Sheet : public QObject {
    Q_OBJECT
public:
    explicit Sheet(SheetPage &page);

    SheetPage &page;

    quint16 EnableMask = 0;
    quint8 LevelMask = 0;
    std::array<quint8, ChannelCount> RelayNo{};

    // Sets the text colour of every control of the sheet that carries the mark.
    void ChgColor(int colour);
    void UpdateEnableMask();
    void UpdateLevelMask();
    void UpdateRelayNo();

    // Every control that carries the mark, in the order ChgColor sets them.
    QList<QWidget *> markedControls() const;

    // The controls that show a field (all sixteen boxes for a channel's
    // numbers).
    QList<QWidget *> controlsOf(FieldId field) const;
    // The fields of the sheet with at least one marked control.
    FieldSet markedFields() const;
    // Sets the mark on every control of the fields.
    void markFields(const FieldSet &fields);
    // Sets the normal colour on every control of the fields.
    void unmark(const FieldSet &fields);
    // Shows the fields given as never read from the module, and every other
    // field as read.
    void showUnread(const FieldSet &fields);

private:
    void wireChannel(int i);
};

// Marks a control the user has touched.
void mark(QWidget *w);

}  // namespace kx51
