#include "core/protocol/codec.h"

#include "core/model/checks.h"
#include "core/protocol/answers.h"
#include "core/protocol/codes.h"

namespace kx51::codec {

namespace {

using View = QByteArrayView;

quint8 at(View v, qsizetype i) { return static_cast<quint8>(v[i]); }

void put(QByteArray &out, int byte) { out.append(static_cast<char>(byte)); }

// Wide characters: one UTF-16 unit, high byte first.
void putWide(QByteArray &out, QChar c)
{
    put(out, c.unicode() >> 8);
    put(out, c.unicode() & 0xFF);
}

QString readWide(View v, int from, int count)
{
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i)
        text.append(QChar(static_cast<char16_t>(at(v, from + 2 * i) << 8 | at(v, from + 2 * i + 1))));
    return text;
}

// The upper-case hex digit of a value's low four bits.
char upperHexDigit(int value) { return "0123456789ABCDEF"[value & 0xF]; }

// Two upper-case hex digits, high nibble first.
void putHexByte(QByteArray &out, int byte)
{
    put(out, upperHexDigit(byte >> 4));
    put(out, upperHexDigit(byte));
}

std::optional<int> readHexByte(View v, int from)
{
    const auto hi = hexDigitValue(at(v, from));
    const auto lo = hexDigitValue(at(v, from + 1));
    return hi && lo ? std::optional<int>(*hi << 4 | *lo) : std::nullopt;
}

std::optional<int> readDecimalDigit(quint8 c) { return c >= '0' && c <= '9' ? std::optional<int>(c - '0') : std::nullopt; }

bool allDecimal(View v) { return std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }); }

FieldSet levelsAndThresholds()
{
    FieldSet s;
    for (int i = 0; i < ChannelCount; ++i)
        s.insert(levelOrThreshold(i));
    return s;
}

FieldSet enables()
{
    FieldSet s;
    for (int i = 0; i < ChannelCount; ++i)
        s.insert({FieldKind::Enabled, i});
    return s;
}

// One command's layouts. The payload functions see the bytes after the
// selector, when the command has one, and its index: a channel 0..11 or a
// phone 0..15.
struct Codec {
    Entry entry;
    FieldSet (*fields)(int selector);
    bool (*putSet)(QByteArray &out, const ModuleConfig &values, int selector);  // tool
    bool (*readSet)(View payload, ModuleConfig &values, int selector);          // module
    void (*putAnswer)(QByteArray &out, const Answer &answer);                   // module
    void (*readAnswer)(View payload, Answer &answer);                           // tool
};

FieldSet none(int) { return {}; }

// ---- 1 PWS: the two-character password. The set request is built and
// read apart from the settings (it carries no field); both directions
// carry two wide characters.
void pwsAnswer(QByteArray &out, const Answer &a)
{
    for (QChar c : a.password.leftJustified(PasswordChars, QChar(0), true))
        putWide(out, c);
}
void pwsReadAnswer(View p, Answer &a) { a.password = readWide(p, 0, PasswordChars); }

// ---- 2 TelNum: the number of one slot. Set with one ASCII digit per
// byte; answered with the first digit as its value and the other ten
// packed two to a byte.
FieldSet telNumFields(int slot) { return {{FieldKind::Phone, slot}}; }
bool telNumSet(QByteArray &out, const ModuleConfig &v, int slot)
{
    const QString &digits = v.phones[slot];
    if (!checkFields(v, telNumFields(slot), Range::Carried).isEmpty())
        return false;
    out.append(digits.toLatin1());
    return true;
}
bool telNumReadSet(View p, ModuleConfig &v, int slot)
{
    const View digits = p.first(PhoneDigits);
    if (!allDecimal(digits))
        return false;
    v.phones[slot] = QString::fromLatin1(digits);
    return true;
}
void telNumAnswer(QByteArray &out, const Answer &a)
{
    const QString d = a.values.phones[a.selector].leftJustified(PhoneDigits, QLatin1Char('0'), true);
    const auto digit = [&d](int i) { return hexDigitValue(quint8(d.at(i).unicode())).value_or(0); };
    put(out, digit(0));
    for (int i = 1; i < PhoneDigits; i += 2)
        put(out, digit(i) << 4 | digit(i + 1));
}
void telNumReadAnswer(View p, Answer &a)
{
    // The first digit is the first of byte 11's hex digits without a
    // leading zero: 0x01 and 0x13 both give "1".
    QString digits = QString::number(at(p, 0), 16).toUpper().left(1);
    for (int i = 1; i <= 5; ++i)
        digits += QString::number(at(p, i), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    a.values.phones[a.selector] = digits;
}

// ---- 3 Alarm: alarm count and interval. Set as the count's hex digit and
// the interval's two; answered as two bytes.
FieldSet alarmFields(int) { return {{FieldKind::AlarmCount}, {FieldKind::AlarmInterval}}; }
bool alarmSet(QByteArray &out, const ModuleConfig &v, int)
{
    put(out, upperHexDigit(carried(FieldKind::AlarmCount, v.alarmCount)));
    putHexByte(out, carried(FieldKind::AlarmInterval, v.alarmInterval));
    return true;
}
bool alarmReadSet(View p, ModuleConfig &v, int)
{
    const auto count = hexDigitValue(at(p, 0));
    const auto interval = readHexByte(p, 1);
    if (!count || !interval)
        return false;
    v.alarmCount = *count;
    v.alarmInterval = *interval;
    return true;
}
void alarmAnswer(QByteArray &out, const Answer &a)
{
    put(out, a.values.alarmCount);
    put(out, a.values.alarmInterval);
}
void alarmReadAnswer(View p, Answer &a)
{
    a.values.alarmCount = at(p, 0);
    a.values.alarmInterval = at(p, 1);
}

// ---- 4 AlarmMsg: the alarm text of one channel. Set as a count byte (20)
// and twenty wide characters, filled with spaces; answered as 21 wide
// characters, however the module fills them.
constexpr int AnswerTextChars = AlarmTextChars + 1;
FieldSet alarmMsgFields(int channel) { return {{FieldKind::Text, channel}}; }
bool alarmMsgSet(QByteArray &out, const ModuleConfig &v, int channel)
{
    put(out, AlarmTextChars);
    for (QChar c : v.channels[channel].text.leftJustified(AlarmTextChars, QLatin1Char(' '), true))
        putWide(out, c);
    return true;
}
bool alarmMsgReadSet(View p, ModuleConfig &v, int channel)
{
    if (at(p, 0) != AlarmTextChars)
        return false;
    v.channels[channel].text = configText(readWide(p, 1, AlarmTextChars));
    return true;
}
void alarmMsgAnswer(QByteArray &out, const Answer &a)
{
    for (QChar c : a.text.leftJustified(AnswerTextChars, QChar(0), true))
        putWide(out, c);
}
void alarmMsgReadAnswer(View p, Answer &a)
{
    a.text = readWide(p, 0, AnswerTextChars);
    a.values.channels[a.selector].text = configText(a.shownText());
}

// ---- 5 MsgSend: the relay and phone numbers of one channel, the same
// layout both ways: mask high byte, mask low byte, relay.
FieldSet msgSendFields(int channel) { return {{FieldKind::Relay, channel}, {FieldKind::Numbers, channel}}; }
bool msgSendSet(QByteArray &out, const ModuleConfig &v, int channel)
{
    const ChannelConfig &ch = v.channels[channel];
    put(out, ch.numbers >> 8);
    put(out, ch.numbers & 0xFF);
    put(out, carried(FieldKind::Relay, ch.relay));
    return true;
}
bool msgSendReadSet(View p, ModuleConfig &v, int channel)
{
    if (at(p, 2) > limits(FieldKind::Relay, Range::Carried).high)
        return false;
    v.channels[channel].numbers = quint16(at(p, 0) << 8 | at(p, 1));
    v.channels[channel].relay = at(p, 2);
    return true;
}
void msgSendAnswer(QByteArray &out, const Answer &a)
{
    const ChannelConfig &ch = a.values.channels[a.selector];
    put(out, ch.numbers >> 8);
    put(out, ch.numbers & 0xFF);
    put(out, ch.relay);
}
void msgSendReadAnswer(View p, Answer &a)
{
    ChannelConfig &ch = a.values.channels[a.selector];
    ch.numbers = quint16(at(p, 0) << 8 | at(p, 1));
    ch.relay = at(p, 2);
}

// ---- 6 MsgV: the DI levels (bit k = DI(k+1) alarms high) and the
// thresholds of channels 4..11. Set as the level mask's two hex digits and
// each threshold as two decimal digits of tenths; answered as the level
// bits and analog bytes.
bool msgVSet(QByteArray &out, const ModuleConfig &v, int)
{
    putHexByte(out, levelMask(v));
    for (int k = 0; k < ThresholdCount; ++k) {
        const int tenths = carried(FieldKind::Threshold, v.channels[DigitalChannelCount + k].threshold);
        put(out, '0' + tenths / 10);
        put(out, '0' + tenths % 10);
    }
    return true;
}
bool msgVReadSet(View p, ModuleConfig &v, int)
{
    const auto levels = readHexByte(p, 0);
    std::array<int, ThresholdCount> tenths{};
    for (int k = 0; k < ThresholdCount; ++k) {
        const auto tens = readDecimalDigit(at(p, 2 + 2 * k));
        const auto ones = readDecimalDigit(at(p, 3 + 2 * k));
        if (!tens || !ones)
            return false;
        tenths[k] = *tens * 10 + *ones;
    }
    if (!levels)
        return false;
    for (int k = 0; k < DigitalChannelCount; ++k)
        v.channels[k].highLevel = *levels >> k & 1;
    for (int k = 0; k < ThresholdCount; ++k)
        v.channels[DigitalChannelCount + k].threshold = tenths[k];
    return true;
}
void msgVAnswer(QByteArray &out, const Answer &a)
{
    put(out, levelMask(a.values));
    for (int k = 0; k < ThresholdCount; ++k)
        put(out, analogByteFromTenths(a.values.channels[DigitalChannelCount + k].threshold));
}
void msgVReadAnswer(View p, Answer &a)
{
    for (int k = 0; k < DigitalChannelCount; ++k)
        a.values.channels[k].highLevel = at(p, 0) >> k & 1;
    for (int k = 0; k < ThresholdCount; ++k)
        a.values.channels[DigitalChannelCount + k].threshold = tenthsFromAnalogByte(at(p, 1 + k));
}

// ---- 7 OpenChSend: which channels are enabled. Set as the enable mask's
// low byte in two hex digits, then its high byte; answered as one byte per
// channel.
bool openChSet(QByteArray &out, const ModuleConfig &v, int)
{
    const quint16 mask = enableMask(v);
    putHexByte(out, mask & 0xFF);
    putHexByte(out, mask >> 8);
    return true;
}
bool openChReadSet(View p, ModuleConfig &v, int)
{
    const auto lo = readHexByte(p, 0);
    const auto hi = readHexByte(p, 2);
    if (!lo || !hi)
        return false;
    const int mask = *hi << 8 | *lo;
    for (int i = 0; i < ChannelCount; ++i)
        v.channels[i].enabled = mask >> i & 1;
    return true;
}
void openChAnswer(QByteArray &out, const Answer &a)
{
    for (quint8 b : a.enableBytes)
        put(out, b);
}
void openChReadAnswer(View p, Answer &a)
{
    for (int i = 0; i < ChannelCount; ++i) {
        a.enableBytes[i] = at(p, i);
        a.values.channels[i].enabled = a.enableBytes[i] != 0;
    }
}

// ---- 9 ADRead: the present values of AI1..AI4 as analog bytes.
void adReadAnswer(QByteArray &out, const Answer &a)
{
    for (int tenths : a.facts.analogInputs)
        put(out, analogByteFromTenths(tenths));
}
void adReadReadAnswer(View p, Answer &a)
{
    for (int k = 0; k < 4; ++k)
        a.facts.analogInputs[k] = tenthsFromAnalogByte(at(p, k));
}

// ---- 10 WndCft: the window coefficient. Set as round(v * 255 / 10);
// answered as an analog byte. A module keeps the set byte as the analog
// byte it answers, so it reads a coefficient by b * 10 / 256 both ways.
FieldSet wndCftFields(int) { return {{FieldKind::WindowCoefficient}}; }
bool wndCftSet(QByteArray &out, const ModuleConfig &v, int)
{
    put(out, WndCftByte(carried(FieldKind::WindowCoefficient, v.windowCoefficient)));
    return true;
}
bool wndCftReadSet(View p, ModuleConfig &v, int)
{
    v.windowCoefficient = tenthsFromAnalogByte(at(p, 0));
    return true;
}
void wndCftAnswer(QByteArray &out, const Answer &a) { put(out, analogByteFromTenths(a.values.windowCoefficient)); }
void wndCftReadAnswer(View p, Answer &a) { a.values.windowCoefficient = tenthsFromAnalogByte(at(p, 0)); }

// ---- 11 SoftVer: six single-byte characters.
constexpr int FirmwareChars = 6;
void softVerAnswer(QByteArray &out, const Answer &a)
{
    out.append(a.facts.firmware.leftJustified(FirmwareChars, QLatin1Char(' '), true).toLatin1());
}
void softVerReadAnswer(View p, Answer &a)
{
    a.facts.firmware.clear();
    for (int i = 0; i < FirmwareChars; ++i)
        a.facts.firmware.append(QChar(at(p, i)));
}

// ---- 12 IORead: DI1..DI4, 0 low, any other byte high.
void ioReadAnswer(QByteArray &out, const Answer &a)
{
    for (bool high : a.facts.digitalInputs)
        put(out, high ? 1 : 0);
}
void ioReadReadAnswer(View p, Answer &a)
{
    for (int k = 0; k < 4; ++k)
        a.facts.digitalInputs[k] = at(p, k) != 0;
}

// ---- 13 TimeDelayRead: the debounce delay in seconds, one byte both ways.
FieldSet delayFields(int) { return {{FieldKind::DebounceDelay}}; }
bool delaySet(QByteArray &out, const ModuleConfig &v, int)
{
    put(out, carried(FieldKind::DebounceDelay, v.debounceDelay));
    return true;
}
bool delayReadSet(View p, ModuleConfig &v, int)
{
    v.debounceDelay = at(p, 0);
    return true;
}
void delayAnswer(QByteArray &out, const Answer &a) { put(out, a.values.debounceDelay); }
void delayReadAnswer(View p, Answer &a) { a.values.debounceDelay = at(p, 0); }

constexpr int P = PayloadIndex;
constexpr quint8 Q = OpQuery;
using S = Selector;

// Indexed by command code. Lengths count the head: a query without a
// selector is ten bytes.
const Codec Codecs[] = {
    // The factory reset is the bare command: nine bytes, no op code.
    {{Cmd::FactoryReset, "FactoryReset", 0, 0, P - 1, 0, S::None, false, true},
     none, nullptr, nullptr, nullptr, nullptr},
    {{Cmd::PWS, "PWS", Q, P, P + 2 * PasswordChars, P + 2 * PasswordChars, S::None, false, true},
     none, nullptr, nullptr, pwsAnswer, pwsReadAnswer},
    {{Cmd::TelNum, "TelNum", Q, P + 1, P + 1 + PhoneDigits, P + 7, S::Slot, false, true},
     telNumFields, telNumSet, telNumReadSet, telNumAnswer, telNumReadAnswer},
    {{Cmd::Alarm, "Alarm", Q, P, P + 3, P + 2, S::None, true, true},
     alarmFields, alarmSet, alarmReadSet, alarmAnswer, alarmReadAnswer},
    {{Cmd::AlarmMsg, "AlarmMsg", Q, P + 1, P + 2 + 2 * AlarmTextChars, P + 1 + 2 * AnswerTextChars, S::Channel, true,
      true},
     alarmMsgFields, alarmMsgSet, alarmMsgReadSet, alarmMsgAnswer, alarmMsgReadAnswer},
    {{Cmd::MsgSend, "MsgSend", Q, P + 1, P + 4, P + 4, S::Channel, true, true},
     msgSendFields, msgSendSet, msgSendReadSet, msgSendAnswer, msgSendReadAnswer},
    {{Cmd::MsgV, "MsgV", Q, P, P + 2 + 2 * ThresholdCount, P + 1 + ThresholdCount, S::None, true, true},
     [](int) { return levelsAndThresholds(); }, msgVSet, msgVReadSet, msgVAnswer, msgVReadAnswer},
    {{Cmd::OpenChSend, "OpenChSend", Q, P, P + 4, P + ChannelCount, S::None, true, true},
     [](int) { return enables(); }, openChSet, openChReadSet, openChAnswer, openChReadAnswer},
    // The relay switch carries the relay digit in place of the op code; a
    // module does not keep what it switched.
    {{Cmd::RelayCtrl, "RelayCtrl", 0, 0, P + 1, 0, S::None, false, false},
     none, nullptr, nullptr, nullptr, nullptr},
    // The analog read carries the set requests' op code, yet only reads.
    {{Cmd::ADRead, "ADRead", OpSet, P, 0, P + 4, S::None, false, false},
     none, nullptr, nullptr, adReadAnswer, adReadReadAnswer},
    {{Cmd::WndCft, "WndCft", Q, P, P + 1, P + 1, S::None, true, true},
     wndCftFields, wndCftSet, wndCftReadSet, wndCftAnswer, wndCftReadAnswer},
    {{Cmd::SoftVer, "SoftVer", Q, P, 0, P + FirmwareChars, S::None, false, false},
     none, nullptr, nullptr, softVerAnswer, softVerReadAnswer},
    {{Cmd::IORead, "IORead", Q, P, 0, P + 4, S::None, false, false},
     none, nullptr, nullptr, ioReadAnswer, ioReadReadAnswer},
    {{Cmd::TimeDelayRead, "TimeDelay", Q, P, P + 1, P + 1, S::None, true, true},
     delayFields, delaySet, delayReadSet, delayAnswer, delayReadAnswer},
};

const Codec *codecOf(quint8 code) { return code < std::size(Codecs) ? &Codecs[code] : nullptr; }
const Codec &codecOf(Cmd cmd) { return Codecs[code(cmd)]; }

// The selector byte for an index; nullopt for an index it cannot name.
std::optional<quint8> selectorByte(Selector s, int index)
{
    if (s == Selector::Channel && index >= 0 && index < ChannelCount)
        return quint8(ChannelCode(index).unicode());
    if (s == Selector::Slot && index >= 0 && index < PhoneCount)
        return quint8(SlotCode(index + 1).unicode());
    return std::nullopt;
}

// The index a selector byte names; nullopt for a byte that names nothing.
std::optional<int> selectorIndex(Selector s, quint8 byte)
{
    if (s == Selector::Channel)
        return channelFromCode(byte);
    if (const auto slot = slotFromCode(byte); s == Selector::Slot && slot)
        return *slot - 1;
    return std::nullopt;
}

QByteArray frameStart(Cmd cmd, std::optional<quint8> op)
{
    QByteArray f(reinterpret_cast<const char *>(FrameHead.data()), FrameHead.size());
    put(f, code(cmd));
    if (op)
        put(f, *op);
    return f;
}

}  // namespace

const Entry *entry(quint8 code)
{
    const Codec *c = codecOf(code);
    return c ? &c->entry : nullptr;
}

const Entry &entry(Cmd cmd) { return codecOf(cmd).entry; }

FieldSet carriedFields(Cmd cmd, int selector) { return codecOf(cmd).fields(selector); }

std::optional<int> requestLength(quint8 cmd, quint8 op)
{
    const Entry *e = entry(cmd);
    if (!e)
        return std::nullopt;
    if (e->cmd == Cmd::FactoryReset || e->cmd == Cmd::RelayCtrl)
        return e->setLength;
    if (e->queryLength > 0 && op == e->queryOp)
        return e->queryLength;
    if (e->setLength > 0 && op == OpSet)
        return e->setLength;
    return std::nullopt;
}

bool ToolRequest::changesModule() const { return kind != Request::Query && !isEmpty() && entry(cmd).changesModule; }

ToolRequest query(Cmd cmd, int selector)
{
    const Entry &e = entry(cmd);
    Q_ASSERT(e.queryLength > 0);
    ToolRequest r{Request::Query, cmd, -1, {}, frameStart(cmd, e.queryOp)};
    if (e.selector != Selector::None) {
        const auto byte = selectorByte(e.selector, selector);
        Q_ASSERT(byte);
        put(r.bytes, byte.value_or(0));
        r.selector = selector;
    }
    r.fields = carriedFields(cmd, r.selector);
    return r;
}

std::optional<ToolRequest> set(Cmd cmd, const ModuleConfig &values, int selector)
{
    const Codec &c = codecOf(cmd);
    if (!c.putSet)
        return std::nullopt;
    ToolRequest r{Request::Set, cmd, -1, {}, frameStart(cmd, OpSet)};
    if (c.entry.selector != Selector::None) {
        const auto byte = selectorByte(c.entry.selector, selector);
        if (!byte)
            return std::nullopt;
        put(r.bytes, *byte);
        r.selector = selector;
    }
    if (!c.putSet(r.bytes, values, selector))
        return std::nullopt;
    Q_ASSERT(r.bytes.size() == c.entry.setLength);
    r.fields = c.fields(r.selector);
    return r;
}

std::optional<ToolRequest> passwordSet(const QString &password)
{
    if (password.size() != PasswordChars)
        return std::nullopt;
    ToolRequest r{Request::PasswordSet, Cmd::PWS, -1, {}, frameStart(Cmd::PWS, OpSet)};
    for (QChar c : password)
        putWide(r.bytes, c);
    return r;
}

ToolRequest relaySwitch(int relay, bool on)
{
    ToolRequest r{Request::RelaySwitch, Cmd::RelayCtrl, -1, {}, frameStart(Cmd::RelayCtrl, std::nullopt)};
    put(r.bytes, '0' + relay);
    put(r.bytes, on ? '_' : 'Q');
    return r;
}

ToolRequest factoryReset()
{
    return {Request::FactoryReset, Cmd::FactoryReset, -1, {}, frameStart(Cmd::FactoryReset, std::nullopt)};
}

namespace {
std::optional<QByteArray> bytesOf(const std::optional<ToolRequest> &r)
{
    return r ? std::optional(r->bytes) : std::nullopt;
}
}  // namespace

QByteArray queryFrame(Cmd cmd, int selector) { return query(cmd, selector).bytes; }

std::optional<QByteArray> setFrame(Cmd cmd, const ModuleConfig &values, int selector)
{
    return bytesOf(set(cmd, values, selector));
}

std::optional<QByteArray> passwordSetFrame(const QString &password) { return bytesOf(passwordSet(password)); }

QByteArray relayFrame(int relay, bool on) { return relaySwitch(relay, on).bytes; }

QByteArray factoryResetFrame() { return factoryReset().bytes; }

std::optional<Request> readRequest(QByteArrayView f)
{
    if (f.size() <= CmdCodeIndex || !startsWithHead(f))
        return std::nullopt;
    const quint8 cmd = at(f, CmdCodeIndex);
    const quint8 op = f.size() > OpCodeIndex ? at(f, OpCodeIndex) : 0;
    const auto length = requestLength(cmd, op);
    if (!length || *length != f.size())
        return std::nullopt;
    const Codec &c = *codecOf(cmd);
    Request r;
    r.cmd = c.entry.cmd;
    if (r.cmd == Cmd::FactoryReset) {
        r.kind = Request::FactoryReset;
        return r;
    }
    if (r.cmd == Cmd::RelayCtrl) {
        const quint8 action = at(f, PayloadIndex);
        if (op < '1' || op > '3' || (action != '_' && action != 'Q'))
            return std::nullopt;
        r.kind = Request::RelaySwitch;
        r.relay = op - '0';
        r.on = action == '_';
        return r;
    }
    int payloadAt = PayloadIndex;
    if (c.entry.selector != Selector::None) {
        const auto index = selectorIndex(c.entry.selector, at(f, PayloadIndex));
        if (!index)
            return std::nullopt;
        r.selector = *index;
        ++payloadAt;
    }
    if (op == c.entry.queryOp && c.entry.queryLength > 0) {
        r.kind = Request::Query;
        return r;
    }
    if (r.cmd == Cmd::PWS) {
        r.kind = Request::PasswordSet;
        r.password = readWide(f, PayloadIndex, PasswordChars);
        return r;
    }
    r.kind = Request::Set;
    if (!c.readSet(f.sliced(payloadAt), r.values, r.selector))
        return std::nullopt;
    r.fields = c.fields(r.selector);
    return r;
}

QString Answer::shownText() const
{
    const qsizetype end = text.indexOf(QChar(0));
    return end < 0 ? text : text.left(end);
}

std::optional<Answer> readAnswer(QByteArrayView f)
{
    const auto cmd = rsp::acceptedAnswer(f);
    if (!cmd)
        return std::nullopt;
    const Codec &c = codecOf(*cmd);
    Answer a;
    a.cmd = *cmd;
    int payloadAt = PayloadIndex;
    if (c.entry.selector != Selector::None) {
        const auto index = selectorIndex(c.entry.selector, at(f, PayloadIndex));
        if (!index)
            return a;  // accepted, and it moves the query on, but fills nothing
        a.selector = *index;
        ++payloadAt;
    }
    c.readAnswer(f.sliced(payloadAt), a);
    a.fields = c.fields(a.selector);
    return a;
}

std::optional<Answer> answerOf(Cmd cmd, int selector, const ModuleConfig &config, const ModuleFacts &facts,
                               const QString &password)
{
    const Codec &c = codecOf(cmd);
    if (c.entry.answerLength == 0)
        return std::nullopt;
    Answer a;
    a.cmd = cmd;
    if (c.entry.selector != Selector::None) {
        if (!selectorByte(c.entry.selector, selector))
            return std::nullopt;
        a.selector = selector;
    }
    a.fields = c.fields(a.selector);
    a.values = config;
    a.facts = facts;
    a.password = password;
    if (cmd == Cmd::AlarmMsg)
        a.text = config.channels[selector].text;
    for (int i = 0; i < ChannelCount; ++i)
        a.enableBytes[i] = config.channels[i].enabled ? 1 : 0;
    return a;
}

QByteArray answerFrame(const Answer &a)
{
    const Codec &c = codecOf(a.cmd);
    Q_ASSERT(c.putAnswer);
    QByteArray f = frameStart(a.cmd, OpQuery);
    if (c.entry.selector != Selector::None)
        put(f, selectorByte(c.entry.selector, a.selector).value_or(0));
    c.putAnswer(f, a);
    Q_ASSERT(f.size() == c.entry.answerLength);
    return f;
}

}  // namespace kx51::codec
