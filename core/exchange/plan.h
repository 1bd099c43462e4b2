// An exchange as data: the steps to take in order, each with the request it
// sends (or none), the answers it waits for, the pause before the next step
// and what it does to the progress display. Plans are pure values built by
// plans.h, so what a sequence puts on the wire can be compared as a table.
#pragma once

#include "core/model/fields.h"
#include "core/protocol/codec.h"
#include "core/protocol/times.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <optional>

namespace kx51::exchange {

// Which step timer paces a plan (a front end may show each pace's timer
// under a name of its own). Every step says how long its timer waits
// before the next step; the timer keeps that interval after the run.
enum class Pace {
    Query,      // the query's steps; its answers have a time-out of their own
    Write,      // the write's steps
    PhoneBook,  // the phone book's steps
    ShortLock,  // the lock after a service button
    LongLock,   // the lock after a factory reset
    Immediate,  // no timer: each step follows the last at once
    Handshake,  // no step timer: the probe goes out again as soon as it times out
};

struct Progress {
    enum Kind : quint8 { Keep, Set, Add };
    Kind kind = Keep;
    int value = 0;

    static Progress set(int v) { return {Set, v}; }
    static Progress add(int v) { return {Add, v}; }
    int applied(int current) const { return kind == Set ? value : kind == Add ? current + value : current; }
    bool operator==(const Progress &) const = default;
};

// Something the user is told before a step, in place of its request.
struct Notice {
    enum Kind : quint8 { PhoneNotStartingWith1, PhoneBadPrefix, PhoneTooShort };
    Kind kind;
    int phone;  // 1..16
    bool operator==(const Notice &) const = default;
};

struct Step {
    int stepNo = 0;                // the step's number in its sequence (StepNo)
    codec::ToolRequest request;    // empty: nothing goes out
    QList<Cmd> awaits;             // answers that complete the step; empty: none awaited
    int awaitSelector = -1;        // the channel or phone the answer must name, when not -1
    int pauseMs = 0;               // the step timer's wait before the next step, or before
                                   // this one is sent again after a time-out
    FieldSet fields;               // the fields the step accounts for
    Progress progress;             // on the step (on its first send)
    Progress retryProgress;        // on a send repeated after a time-out
    std::optional<Notice> notice;  // told before the step
    bool closesProgress = false;   // the progress display closes with this step

    bool awaitsAnswer() const { return !awaits.isEmpty() && !request.isEmpty(); }
    bool operator==(const Step &) const = default;
};

// What a plan does to the module, as the progress display names its steps.
enum class Verb {
    None,      // nothing worth naming (the service buttons)
    Read,      // 读取
    Write,     // 写入
    ReadBack,  // 回读: reading what a write has just sent
};

struct Plan {
    Pace pace = Pace::Immediate;
    QList<Step> steps;
    Verb verb = Verb::None;
    int answerTimeoutMs = times::AnswerTimeoutMs;  // a step that waits is sent again after this long unanswered
    int tries = times::QueryTries;                 // sends of a step that waits; 0: no limit
    int giveUpMs = 0;            // the whole run gives up after this long; 0: never

    FieldSet fields() const;
};

inline FieldSet Plan::fields() const
{
    FieldSet all;
    for (const Step &s : steps)
        all.insert(s.fields);
    return all;
}

}  // namespace kx51::exchange

Q_DECLARE_METATYPE(kx51::exchange::Notice)
