// The protocol written once: for each command its lengths, its selector,
// the fields it carries, and typed encoding and decoding in both
// directions.
//   Tool side:   build queries and set requests from values; read answers.
//   Module side: read requests, strictly; build answers from what a module
//                holds.
// Pure functions of bytes and values: nothing here touches a line or a
// clock, and no value passes through text on its way into a frame.
#pragma once

#include "core/model/fields.h"
#include "core/protocol/frame.h"

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <optional>

namespace kx51::codec {

// What byte 10 of a command's requests and answers names.
enum class Selector : quint8 {
    None,
    Channel,  // ChannelCode: channel 0..11
    Slot,     // SlotCode: phone 0..15 (phone number n is n - 1, as in FieldId)
};

struct Entry {
    Cmd cmd;
    const char *name;     // the protocol's own, for developers: "AlarmMsg", "TimeDelay" (users read
                          // the sheet's words instead: frame_text.h)
    quint8 queryOp;       // op code of the request that reads: 3, but 1 for the analog read
    int queryLength;      // bytes of that request, head included; 0: no such request
    int setLength;        // bytes of the request that changes the module; 0: none
    int answerLength;     // bytes of the answer; 0: never answered
    Selector selector;
    bool advancesQuery;   // its answer moves the query on
    bool changesModule;   // a request of it other than the query changes what the module keeps
};

// The entry of a command code; nullptr for a code no command has (14 and up).
const Entry *entry(quint8 code);
const Entry &entry(Cmd cmd);

// The configuration fields a set request or an answer of this command
// carries, for the channel or phone its selector names (ignored for a
// command without one); none for a command that carries none.
FieldSet carriedFields(Cmd cmd, int selector = 0);

// Bytes of a request with this command and op code, as a module expects
// it; nullopt for a pair it does not know. The factory reset (no op code)
// and the relay switch (the relay digit in place of the op code) have
// their length whatever byte 9 holds.
std::optional<int> requestLength(quint8 cmd, quint8 op);

// ---- Requests ----

// What a request asks, as a module reads it.
struct Request {
    enum Kind : quint8 { Query, Set, PasswordSet, RelaySwitch, FactoryReset };
    Kind kind = Query;
    Cmd cmd = Cmd::Alarm;
    int selector = -1;     // the channel or phone named; -1 for a command without a selector
    FieldSet fields;       // Set: the fields it carries
    ModuleConfig values;   // Set: their values as a module keeps them; other fields left default
    QString password;      // PasswordSet
    int relay = 0;         // RelaySwitch: 1..3
    bool on = false;       // RelaySwitch
};

// ---- Tool side: requests ----

// A request as the tool builds it: what it asks, typed, and the bytes that
// go out. A step of a plan holds one; an empty one sends nothing.
struct ToolRequest {
    Request::Kind kind = Request::Query;
    Cmd cmd = Cmd::Alarm;
    int selector = -1;   // the channel or phone it names; -1 for none
    FieldSet fields;     // Set: the fields it carries; Query: those its answer carries
    QByteArray bytes;

    bool isEmpty() const { return bytes.isEmpty(); }
    // A module that takes it keeps something new (the table's word for its
    // command): a set request of a setting, a phone number or the password,
    // or a factory reset; not a read, nor a relay switch.
    bool changesModule() const;
    bool operator==(const ToolRequest &) const = default;
};

// The request that reads a command (the queries and the analog read), for
// the channel or phone `selector` names where the command has a selector.
ToolRequest query(Cmd cmd, int selector = -1);
// The set request of a setting: the fields carriedFields(cmd, selector)
// with their values from `values`. A number outside what a set request can
// carry goes out as the nearest it can; an alarm text is filled with
// spaces or cut to twenty characters. nullopt for a command without such a
// request, or a phone number that is not eleven decimal digits.
std::optional<ToolRequest> set(Cmd cmd, const ModuleConfig &values, int selector = -1);
// The password set request; nullopt unless exactly two UTF-16 units.
std::optional<ToolRequest> passwordSet(const QString &password);
// Relay 1..3 on or off.
ToolRequest relaySwitch(int relay, bool on);
ToolRequest factoryReset();

// Their bytes alone.
QByteArray queryFrame(Cmd cmd, int selector = -1);
std::optional<QByteArray> setFrame(Cmd cmd, const ModuleConfig &values, int selector = -1);
std::optional<QByteArray> passwordSetFrame(const QString &password);
QByteArray relayFrame(int relay, bool on);
QByteArray factoryResetFrame();

// ---- Module side: requests ----

// A whole request as a module reads it: the head, a known command and op
// code, exactly its length, a selector that names something and every value
// well formed; nullopt for anything else.
std::optional<Request> readRequest(QByteArrayView frame);

// ---- Answers ----

// What an answer carries, typed. Each command fills its own part.
struct Answer {
    Cmd cmd = Cmd::Alarm;
    int selector = -1;     // the channel or phone named; -1 when it names none
    FieldSet fields;       // the configuration fields it fills; none when its selector names nothing
    ModuleConfig values;   // their values as a configuration keeps them. A relay holds
                           // the byte as received: above 3 it names no list entry.
    QString text;          // AlarmMsg: all 21 characters as on the wire
    std::array<quint8, ChannelCount> enableBytes{};  // OpenChSend, as on the wire: 0 off, 1 on,
                                                     // 2 the greyed third state, above 2 no state
    ModuleFacts facts;     // SoftVer: firmware; IORead: digital inputs; ADRead: analog inputs
    QString password;      // PWS

    // What an alarm-text box shows of the text: everything before the first
    // code 0, trailing spaces kept.
    QString shownText() const;
};

// Tool side: an accepted answer (acceptedAnswer), read at its fixed
// offsets; nullopt for a frame that is no answer.
std::optional<Answer> readAnswer(QByteArrayView frame);

// Module side: the answer of a module that holds these values to the
// query of `cmd` for `selector`; its text is the channel's, filled with
// code 0. nullopt for a command that is never answered or a selector that
// names nothing.
std::optional<Answer> answerOf(Cmd cmd, int selector, const ModuleConfig &config, const ModuleFacts &facts,
                               const QString &password);
// The answer's frame; `text` (cut or filled with code 0 to 21 characters)
// and `enableBytes` go out as they are.
QByteArray answerFrame(const Answer &answer);

}  // namespace kx51::codec
