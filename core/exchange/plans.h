// The plans of every exchange with the module: what goes on the wire, in
// which order and at which pace. The windows and the command line run the
// same plans.
#pragma once

#include "core/exchange/plan.h"
#include "core/protocol/frame.h"
#include "core/protocol/times.h"

#include <array>

namespace kx51::exchange {

// "查  询": 29 queries, steps 100 down to 72. Each goes out 5 ms after the
// answer to the one before; any answer of the query kinds moves it on (the
// handlers put each answer where its own content says). An unanswered
// query goes out again after 1600 ms, three sends in all.
Plan queryPlan();

// The queries that read the given fields (phone numbers included), in the
// query's order, each waiting for its own answer: for reading a module
// back after a write, or reading it whole.
Plan readBackPlan(const FieldSet &fields);

// "设  置": the count and interval first, at once, then steps 200 down to
// 173 one every tick of the write timer (alarm texts, relay-and-number
// rows, levels and thresholds, enables, window coefficient, debounce
// delay). A step whose fields include a changed one sends its whole row
// from `values` and waits 200 to 300 ms; any other step passes in 5 ms.
// Fields in `valueless` are changed but have nothing to send (an emptied
// debounce delay): their step sends nothing and takes its time all the same.
// The first alarm text's step follows the count and interval after
// firstPauseMs: 500 ms before the first write, and afterwards the pause the
// last write ended on (Engine::Result::lastPauseMs), carried by whoever
// writes.
Plan writePlan(const ModuleConfig &values, const FieldSet &changed, const FieldSet &valueless = {},
               int firstPauseMs = times::FirstWritePauseMs);

// "设置号码": number 1 at once, then numbers 2 to 16 (steps 20 down to 6)
// one every tick of the phone-book timer; a changed number is checked and
// sent, or the user is told why not, and takes 200 ms; any other passes in
// 5 ms. The progress display closes with number 16.
Plan phoneWritePlan(const std::array<QString, PhoneCount> &numbers, const FieldSet &changed);

// "查询号码": sixteen requests 200 ms apart, none waiting for its answer.
Plan phoneReadPlan();

// The connection handshake: the probe (the Alarm query) at once and again
// every 800 ms until any frame with command 3 answers it; the run gives up
// 5000 ms after it began.
Plan handshakePlan();

// The query of one command, waiting for its answer (the command line's
// service reads).
Plan askPlan(Cmd cmd);

// The service buttons: a request and the time the window stays locked.
Plan versionPlan();                 // no lock
Plan digitalInputsPlan();           // no lock
Plan analogInputsPlan();            // 200 ms
Plan relayPlan(int relay, bool on); // 200 ms; relay 1..3
Plan passwordQueryPlan();           // 200 ms
Plan passwordSetPlan(const QString &password);  // 200 ms; exactly two characters
Plan factoryResetPlan();            // 1000 ms

// True when a run of the plan may change what the module holds: it sends a
// set request of a setting, a phone number or the password, or a factory
// reset (not a relay switch, which the module does not keep, nor a read).
bool changesModule(const Plan &plan);
// A set request of the configuration (a field the step accounts for).
bool setsFields(const Step &step);

}  // namespace kx51::exchange
