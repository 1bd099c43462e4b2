/*
 * Holds the table of field kinds, one constant row per FieldKind in the enum's order, and answers
 * lookups by indexing it with the kind's value. Each row pairs a kind's scope, channel sort,
 * label, unit, form, name, sheet control and three bounds (writable, carried, reported) with an
 * accessor that returns a pointer to the value inside a ModuleConfig. Accessors take a config and
 * an index, used as a channel, a phone slot, or not at all for settings, so every kind is reached
 * the same way.
 */
#include "core/model/field_kinds.h"

#include <QCoreApplication>

namespace kx51 {

namespace {

using K = FieldKind;
using S = FieldScope;
using F = ValueForm;
using enum ChannelSort;
using enum SheetControl;

// One instantiation per channel member; c.channels[i] is indexed directly, so i must be a valid
// channel.
template <auto Member>
ValueRef inChannel(ModuleConfig &c, int i)
{
    return &(c.channels[i].*Member);
}

// The index is ignored so that settings share the accessor form of channel and phone fields.
template <auto Member>
ValueRef setting(ModuleConfig &c, int)
{
    return &(c.*Member);
}

// n is used directly as the index into phones.
ValueRef phone(ModuleConfig &c, int n) { return &c.phones[n]; }

// A set request carries the alarm count as one hex digit, thresholds as
// two decimal digits of tenths, the coefficient as a byte a module reads
// as up to 10.0 V, a relay 0..3, twenty characters of text and eleven
// decimal digits of a phone number. A module answers with whole bytes
// and 21 characters of text; its phone digits are hex digits.
constexpr FieldKindInfo Kinds[] = {
    {K::Enabled, S::Channel, All, 0, QT_TRANSLATE_NOOP("Fields", "通道有效"), "", F::YesNo, "enabled", Tick,
     {{0, 1}}, {{0, 1}}, {{0, 1}}, inChannel<&ChannelConfig::enabled>},
    {K::Level, S::Channel, Digital, 1, QT_TRANSLATE_NOOP("Fields", "报警电平"), "", F::HighLow, "level", List,
     {{0, 1}}, {{0, 1}}, {{0, 1}}, inChannel<&ChannelConfig::highLevel>},
    {K::Threshold, S::Channel, Analog, 1, QT_TRANSLATE_NOOP("Fields", "报警电平"), "V", F::Volts, "threshold", Box,
     {{0, 99}}, {{0, 99}}, {{0, 100}}, inChannel<&ChannelConfig::threshold>},
    {K::Relay, S::Channel, All, 2, QT_TRANSLATE_NOOP("Fields", "报警继电器"), "", F::Relay, "relay", List,
     {{0, 3}}, {{0, 3}}, {{0, 255}}, inChannel<&ChannelConfig::relay>},
    {K::Numbers, S::Channel, All, 3, QT_TRANSLATE_NOOP("Fields", "报警号码"), "", F::PhoneSet, "numbers", Ticks,
     {{0, 0xFFFF}}, {{0, 0xFFFF}}, {{0, 0xFFFF}}, inChannel<&ChannelConfig::numbers>},
    {K::Text, S::Channel, All, 4, QT_TRANSLATE_NOOP("Fields", "报警信息"), "", F::Text, "text", Box,
     {{0, AlarmTextChars}}, {{0, AlarmTextChars}}, {{0, AlarmTextChars + 1}}, inChannel<&ChannelConfig::text>},
    {K::AlarmCount, S::Setting, All, 0, QT_TRANSLATE_NOOP("Fields", "报警次数"), "", F::Whole, "alarmCount", Box,
     {{1, 15}}, {{0, 15}}, {{0, 255}}, setting<&ModuleConfig::alarmCount>},
    {K::AlarmInterval, S::Setting, All, 1, QT_TRANSLATE_NOOP("Fields", "报警时间间隔"), "min", F::Whole, "alarmInterval", Box,
     {{1, 255}}, {{0, 255}}, {{0, 255}}, setting<&ModuleConfig::alarmInterval>},
    {K::WindowCoefficient, S::Setting, All, 2, QT_TRANSLATE_NOOP("Fields", "窗口系数"), "V", F::Volts,
     "windowCoefficient", Box, {{0, 20}}, {{0, 100}}, {{0, 100}}, setting<&ModuleConfig::windowCoefficient>},
    {K::DebounceDelay, S::Setting, All, 3, QT_TRANSLATE_NOOP("Fields", "抖动延时"), "s", F::Whole, "debounceDelay", Box,
     {{0, 255}}, {{0, 255}}, {{0, 255}}, setting<&ModuleConfig::debounceDelay>},
    {K::Phone, S::Phone, All, 0, QT_TRANSLATE_NOOP("Fields", "号码%1"), "", F::Digits, "phones", Box,
     {{PhoneDigits, PhoneDigits}, "1[358][0-9]{9}"}, {{PhoneDigits, PhoneDigits}, "[0-9]{11}"},
     {{PhoneDigits, PhoneDigits}, "[0-9A-F]{11}"}, phone},
};

// Compilation fails unless each row stands at its kind's position, which is what lets kindInfo
// index the array directly.
static_assert(rowPerKind(Kinds), "one row per kind, in the order of FieldKind");

}  // namespace

std::span<const FieldKindInfo> fieldKinds() { return Kinds; }

// No range check: kind must be one of FieldKind's values.
const FieldKindInfo &kindInfo(FieldKind kind) { return Kinds[std::size_t(kind)]; }

// Only channel-scoped kinds are per channel; Level exists on digital channels only, Threshold on
// the others only, and All kinds on every channel.
bool hasField(FieldKind kind, int channel)
{
    const FieldKindInfo &k = kindInfo(kind);
    if (k.scope != S::Channel)
        return false;
    switch (k.channels) {
    case Digital: return isDigitalChannel(channel);
    case Analog: return !isDigitalChannel(channel);
    case All: break;
    }
    return true;
}

}  // namespace kx51
