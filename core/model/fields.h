// Field ids: one per setting of the configuration, in the order the sheet
// shows them (channel by channel, then the line below the grid, then the
// sixteen phone numbers). Named in the sheet's own words.
#pragma once

#include "core/model/field_kinds.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <bitset>
#include <initializer_list>
#include <optional>

namespace kx51 {

struct FieldId {
    FieldKind kind = FieldKind::AlarmCount;
    int index = 0;  // channel 0..11, phone 0..15, 0 for the four scalars

    bool operator==(const FieldId &) const = default;
};

constexpr int FieldCount = ChannelCount * ChannelColumns + SettingCount + PhoneCount;

// Every field, in order.
const QList<FieldId> &allFields();
// Position of a field in allFields().
int fieldOrdinal(FieldId field);
// The level field of a DI channel, the threshold of an AI channel.
FieldId levelOrThreshold(int channel);

class FieldSet {
public:
    FieldSet() = default;
    FieldSet(std::initializer_list<FieldId> fields);
    static FieldSet all();
    static FieldSet phones();
    static FieldSet settings();  // everything but the phone numbers
    static FieldSet channel(int channel);

    void insert(FieldId field) { bits_.set(fieldOrdinal(field)); }
    void insert(const FieldSet &other) { bits_ |= other.bits_; }
    void remove(FieldId field) { bits_.reset(fieldOrdinal(field)); }
    bool contains(FieldId field) const { return bits_.test(fieldOrdinal(field)); }
    bool intersects(const FieldSet &other) const { return (bits_ & other.bits_).any(); }
    bool isEmpty() const { return bits_.none(); }
    int size() const { return int(bits_.count()); }
    QList<FieldId> list() const;  // in order

    FieldSet operator|(const FieldSet &o) const { return FieldSet(bits_ | o.bits_); }
    FieldSet operator&(const FieldSet &o) const { return FieldSet(bits_ & o.bits_); }
    FieldSet operator-(const FieldSet &o) const { return FieldSet(bits_ & ~o.bits_); }
    bool operator==(const FieldSet &) const = default;

private:
    explicit FieldSet(std::bitset<FieldCount> bits) : bits_(bits) {}
    std::bitset<FieldCount> bits_;
};

// A field's value as a number: a flag or a level 0 or 1 (1 for high), a
// count in its unit, a mask; for a text or a phone number, its length in
// UTF-16 units.
int numberOf(const ModuleConfig &config, FieldId field);
// An alarm text or a phone number; empty for the other fields.
QString textOf(const ModuleConfig &config, FieldId field);
// Sets a number (a flag: anything but 0 is set) or a text field.
void setNumber(ModuleConfig &config, FieldId field, int value);
void setText(ModuleConfig &config, FieldId field, const QString &text);

// Fields whose values differ between two configurations.
FieldSet diff(const ModuleConfig &a, const ModuleConfig &b);
// Copies the given fields of `from` into `into`.
void copyFields(ModuleConfig &into, const ModuleConfig &from, const FieldSet &fields);

// The sheet's words, in the language of the windows: channel captions,
// level and relay list entries.
QString channelName(int channel);  // "DI1" .. "AI4低"
QStringList levelTexts();          // "高", "低"
QStringList relayTexts();          // "无", "继电器1" .. "继电器3"
// A channel's name in configuration files: the same in every language.
QString channelId(int channel);    // "DI1" .. "AI4低"

struct FieldLabel {
    QString channel;  // empty for the four scalars and the phone numbers
    QString field;    // the column or caption: "报警电平", "报警次数", "号码3"
};
FieldLabel fieldLabel(FieldId field);
// "DI1 报警电平", "报警次数", "号码3".
QString fieldName(FieldId field);
// A value as the sheet shows it: "高", "2.5V", "继电器1", "1、2、16", the text.
QString valueText(const ModuleConfig &config, FieldId field);
// A value as a box holds it, without its unit: "2.5", "5", the text.
QString boxText(const ModuleConfig &config, FieldId field);

// The entries of a drop-down field ("高", "低"; "无", "继电器1"..), the
// entry that shows a value (nullopt for a value the list does not have),
// and the value an entry stands for.
QStringList choices(FieldKind kind);
std::optional<int> choiceOf(FieldKind kind, int value);
int valueOfChoice(FieldKind kind, int choice);

// Volts in tenths as the sheet writes them: 25 -> "2.5".
QString tenthsText(int tenths);

}  // namespace kx51

Q_DECLARE_METATYPE(kx51::FieldSet)
