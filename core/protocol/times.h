// The protocol's times, in milliseconds: how a received frame ends, how long
// a request waits for its answer, the pauses each sequence keeps and the
// intervals its timers hold before a run sets another. The plans, the line
// profiles and the windows' timers take their numbers from here.
#pragma once

namespace kx51::times {

// A received frame ends once the line has been quiet this long.
constexpr int QuietMs = 100;
// From an answer taken to the next query.
constexpr int QueryStepMs = 5;
// The module's pace: the least time from an answer's last byte to the next
// request, as a serial line gives it (the quiet time, then the step).
constexpr int PaceMs = QuietMs + QueryStepMs;

// A query unanswered this long goes out again, three sends in all.
constexpr int AnswerTimeoutMs = 1600;
constexpr int QueryTries = 3;

// The connection handshake: the probe again every 800 ms, given up after 5 s.
constexpr int ProbeResendMs = 800;
constexpr int HandshakeGiveUpMs = 5000;

// A write or phone-book step with nothing to send passes in this time.
constexpr int PassMs = 5;
// The write's pauses after a request: an alarm text, a relay-and-number row
// and the settings of every channel, the enables.
constexpr int TextWriteMs = 300;
constexpr int RowWriteMs = 200;
constexpr int EnableWriteMs = 250;
// Before the first write has set another, the write timer holds this: the
// pause between the count and interval and the first alarm text.
constexpr int FirstWritePauseMs = 500;

// The phone book: 200 ms after a number sent or read; its timer holds 500 ms
// before the first run.
constexpr int PhoneGapMs = 200;
constexpr int PhoneTimerMs = 500;

// The service buttons lock the window this long; a factory reset longer.
constexpr int LockMs = 200;
constexpr int ResetLockMs = 1000;

}  // namespace kx51::times
