// What each kind of field is, said once: where its fields stand, the
// sheet's caption, the unit, the value it holds, its three ranges, the key a
// configuration file keeps it under and the control the sheet shows it in.
// What lists, names, compares, checks, stores or shows fields reads this
// table rather than telling the kinds apart itself, as the codec table does
// for commands.
#pragma once

#include "core/model/module_config.h"

#include <QtGlobal>
#include <cstddef>
#include <span>
#include <variant>

namespace kx51 {

enum class FieldKind : quint8 {
    Enabled,    // channel
    Level,      // DI channels 0..3
    Threshold,  // AI channels 4..11
    Relay,      // channel
    Numbers,    // channel: its sixteen phone-number boxes
    Text,       // channel
    AlarmCount,
    AlarmInterval,
    WindowCoefficient,
    DebounceDelay,
    Phone,      // index 0..15 = phone number 1..16
};

// Where a kind's fields stand: one in each channel's row, one among the
// four settings below the grid, one per phone number.
enum class FieldScope : quint8 { Channel, Setting, Phone };

// The channels a channel kind has a field in.
enum class ChannelSort : quint8 { All, Digital, Analog };

// What a value is; this says how it reads as text, how a file holds it and
// how its rule is put.
enum class ValueForm : quint8 {
    YesNo,     // a flag: "是" / "否"; true / false
    HighLow,   // a DI level, 1 for high: "高" / "低"; "high" / "low"
    Volts,     // tenths of a volt: "2.5V"; 2.5
    Relay,     // 0 none, 1..3: "无", "继电器1"; 1
    PhoneSet,  // bit n - 1 for phone number n: "1、2、16"; [1, 2, 16]
    Whole,     // a whole number in the unit: "5min"; 5
    Text,      // an alarm text
    Digits,    // a phone number's digits, as a text
};

// The control the sheet shows a field in; the windows give each kind its
// widgets.
enum class SheetControl : quint8 {
    Tick,   // a check box, greyed for a state a module reported that is neither
    List,   // a drop-down of the form's entries
    Ticks,  // a box per phone number
    Box,    // a line of text
};

// Numbers: the value's limits in the unit the configuration keeps it in
// (tenths of a volt for volts); alarm texts: their length in UTF-16 units;
// phone numbers: their digits.
struct Limits {
    int low = 0;
    int high = 0;
};

// One range of a kind: its limits and, for texts, the pattern the whole
// text must match (none: any characters).
struct Bound {
    Limits limits;
    const char *pattern = nullptr;
};

// Where a field's value stands in a configuration.
using ValueRef = std::variant<bool *, int *, quint16 *, QString *>;

struct FieldKindInfo {
    FieldKind kind;
    FieldScope scope;
    ChannelSort channels;  // channel kinds
    int column;            // place in a channel's row or among the four settings
    const char *label;     // the sheet's caption (translated in the context "Fields"); phones: "号码%1"
    const char *unit;      // written after a value: "V", "min", "s"; "" for none
    ValueForm form;
    const char *jsonKey;   // in a channel's object, at the top, or the list of the phone numbers
    SheetControl control;
    Bound writable;  // what a user may enter (checks.h tells the three ranges)
    Bound carried;   // what a set request can carry
    Bound reported;  // what a module may report
    ValueRef (*value)(ModuleConfig &config, int index);
};

// For the tables keyed by kind (here, the model's and the sheet's): one row
// per kind, each row's `kind` its place. static_assert(rowPerKind(Table)).
template <class Row, std::size_t N>
constexpr bool rowPerKind(const Row (&table)[N])
{
    for (std::size_t k = 0; k < N; ++k) {
        if (table[k].kind != FieldKind(k))
            return false;
    }
    return N == std::size_t(FieldKind::Phone) + 1;
}

constexpr int ChannelColumns = 5;  // a channel's row: enabled, level or threshold, relay, numbers, text
constexpr int SettingCount = 4;

// Every kind, in the order of FieldKind.
std::span<const FieldKindInfo> fieldKinds();
const FieldKindInfo &kindInfo(FieldKind kind);
// Whether channel `channel` has a field of a channel kind.
bool hasField(FieldKind kind, int channel);

}  // namespace kx51
