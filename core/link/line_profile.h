// How the tool runs a line, decided once by the opener from the line's kind
// and the pace the user chose: how a received answer ends, how soon the
// next request may follow it, and the line's flow control.
#pragma once

#include "core/protocol/times.h"

namespace kx51 {

struct LineProfile {
    // A received frame ends after this much quiet on the line.
    int quietMs = times::QuietMs;
    // A frame that is a whole answer ends with its last byte (every
    // answer's length is fixed by its command); the quiet time then only
    // ends frames that arrive cut.
    bool endsAtLength = false;
    // The least time from an answer's last byte to the next request. The
    // module's pace by default, whatever ended the answer; 0 at the fast
    // pace, where only the step's own pause is kept.
    int paceMs = times::PaceMs;
    // The module has no handshake lines: the line never uses flow control.
    bool flowControl = false;

    bool operator==(const LineProfile &) const = default;
};

}  // namespace kx51
