// What the windows show of a module's configuration, kept in one place: the
// value of every field as its controls show it (the sheet's twelve channels
// and four settings below them, and the sixteen phone-number boxes), which
// controls carry the mark of an edit, which fields hold a value nobody has
// chosen (never read from the module, opened from a file or edited), and
// what the module is known to hold.
//
// The controls display this model and turn the user's edits into changes of
// it; answers, files, backups and read-backs change it too. Nothing is kept
// in a control that is not here: a mark is state (drawn red by the view),
// and the masks a set request carries are computed from the values when a
// frame is built.
#pragma once

#include "core/config/module_record.h"
#include "core/model/fields.h"
#include "core/protocol/codec.h"

#include <QObject>
#include <QString>
#include <array>
#include <variant>

namespace kx51 {

// The colour a control's text stands in: the platform's own until the
// program first sets one, then normal (15) or marked (255).
enum class Mark : quint8 { Untouched, Normal, Marked };

// One channel row as its controls show it.
struct ShownChannel {
    Qt::CheckState enabled = Qt::Unchecked;  // greyed: a module reported neither on nor off
    int level = 0;                           // DI channels: 0 "高", 1 "低"
    QString threshold;                       // AI channels: the box's text, volts
    int relay = 0;                           // 0 "无", 1..3 "继电器1".."继电器3"
    quint16 numbers = 0;                     // bit n - 1: the box of phone number n is ticked
    QString text;                            // the alarm text as the box shows it

    bool operator==(const ShownChannel &) const = default;
};

// Every field as shown: texts as the boxes hold them, whatever they are.
struct ShownValues {
    std::array<ShownChannel, ChannelCount> channels{};
    QString count;        // 报警次数
    QString interval;     // 报警时间间隔, min
    QString coefficient;  // 窗口系数, V
    QString delay;        // 抖动延时, s
    std::array<QString, PhoneCount> phones{};

    bool operator==(const ShownValues &) const = default;
};

// One field's value as its control shows it: a check box's state, a
// list's entry, the ticked boxes of a channel's numbers, a box's text.
using ShownValue = std::variant<Qt::CheckState, int, quint16, QString>;

// A place that carries the mark: a field's control, or for a channel's
// numbers one of its sixteen boxes (box 0..15 = phone number 1..16).
struct MarkSpot {
    FieldId field;
    int box = -1;

    bool operator==(const MarkSpot &) const = default;
};

class SheetModel : public QObject {
    Q_OBJECT
public:
    explicit SheetModel(QObject *parent = nullptr);

    // --- Values -----------------------------------------------------------
    const ShownValues &shown() const { return shown_; }
    ShownValue shown(FieldId field) const;
    // Each setter changes one field's value and tells valueChanged when it
    // differs; setting the value a field already has does nothing.
    void setEnabled(int channel, Qt::CheckState state);
    void setLevel(int channel, int level);
    void setThreshold(int channel, const QString &text);
    void setRelay(int channel, int relay);
    void setNumber(int channel, int box, bool ticked);
    void setNumbers(int channel, quint16 numbers);
    void setText(int channel, const QString &text);
    // The four settings below the grid (count, interval, coefficient, delay)
    // and the phone numbers, by field.
    void setBoxText(FieldId field, const QString &text);
    QString boxText(FieldId field) const;

    // The values as a configuration, read the way a set request needs them:
    // whole numbers rounded half to even, volts in tenths, an empty or
    // unreadable text as 0; the masks from the controls as they stand.
    ModuleConfig values() const;
    // Fields whose boxes show no value at all (empty).
    FieldSet emptyFields() const;
    // Fields whose boxes hold a text that is not a value (a lone point).
    FieldSet valuelessFields() const;

    // Shows the given fields of a configuration as the module's answers
    // would, without a mark.
    void showConfig(const ModuleConfig &config, const FieldSet &fields);
    // Shows one accepted answer where its own content says, as the module's
    // answers are shown; fields it does not carry are left alone. Returns
    // the fields the answer carries.
    FieldSet showAnswer(const codec::Answer &answer);

    // --- Marks ------------------------------------------------------------
    Mark markOf(MarkSpot spot) const;
    Mark headerMark(int box) const { return headers_[box]; }
    // Fields with at least one marked control.
    FieldSet marked() const;
    // The user touched a control: it is marked (a number box's column
    // header with it), and its field's value is the user's, so known.
    void mark(MarkSpot spot);
    void markHeader(int box);
    // Every control of the fields marked, or back to the normal colour.
    void markFields(const FieldSet &fields);
    void unmark(const FieldSet &fields);
    // Every control of the sheet and every number header back to the
    // normal colour (the phone-number boxes are left alone).
    void unmarkSheet();
    void unmarkHeaders();

    // --- Unread -----------------------------------------------------------
    // Fields whose value is not known: not read from the module since it
    // answered (or since a query or a factory reset began), not opened from
    // a file, not edited. Shown faded; a saved file leaves them out. At
    // first every field is unread: the window's initial values are nobody's.
    const FieldSet &unread() const { return unread_; }
    void setUnread(const FieldSet &fields);
    // The fields whose value someone chose: read, opened or edited (a
    // marked field is edited, whatever became of its unread sign).
    FieldSet known() const;

    // --- The module -------------------------------------------------------
    const ModuleRecord &module() const { return module_; }
    void moduleAnswered(const codec::Answer &answer);
    void moduleWritten(const ModuleConfig &values, const FieldSet &fields);
    void forgetModule();
    // The module was told to take its factory settings: nothing it held is
    // known any more, and no value shown is its value until read again,
    // except what the user has edited and not yet written.
    void moduleReset();

signals:
    void valueChanged(kx51::FieldId field);
    void markChanged(const kx51::MarkSpot &spot);
    void headerMarkChanged(int box);
    void unreadChanged(const kx51::FieldSet &fields);  // the fields whose sign changed
    void moduleChanged();

private:
    Mark &markAt(MarkSpot spot);
    void setMark(MarkSpot spot, Mark mark);
    void setHeader(int box, Mark mark);
    QString *boxTextOf(FieldId field);

    ShownValues shown_;
    std::array<Mark, FieldCount> marks_{};
    std::array<std::array<Mark, PhoneCount>, ChannelCount> numberMarks_{};
    std::array<Mark, PhoneCount> headers_{};
    FieldSet unread_ = FieldSet::all();
    ModuleRecord module_;
};

// The controls a field has (a channel's numbers: its sixteen boxes).
QList<MarkSpot> markSpots(FieldId field);

}  // namespace kx51

Q_DECLARE_METATYPE(kx51::MarkSpot)
