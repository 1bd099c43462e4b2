// The module's side of the protocol: takes one complete request frame,
// applies it to the state and gives the answer to send, if any. Pure: no
// clock, no line, no file. How a request is read and an answer laid out is
// the codec's; what this module adds is its state, its relays, and the
// habits some firmware has (acknowledged writes, texts filled with spaces,
// lost set requests).
#pragma once

#include "core/model/fields.h"
#include "core/protocol/frame.h"
#include "sim/module_state.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace kx51::sim {

struct ModuleOptions {
    // Answer set requests with their command, op code 3 and the payload
    // the matching query would get, as some firmware does.
    bool ackWrites = false;
    // Fill an alarm text's answer with spaces up to 20 characters and end
    // it with one code 0, instead of code 0 up to 21 characters.
    bool spaceFill = false;
    // Set requests that carry one of these fields are neither applied nor
    // answered, as by a module that lost them.
    FieldSet ignoredSets;
};

class Module {
public:
    explicit Module(ModuleState state, ModuleOptions options = {});

    struct Outcome {
        bool malformed = false;  // ignored: nothing changed, nothing to answer
        bool changed = false;    // the state differs from before the request
        std::optional<QByteArray> answer;
    };
    Outcome handle(QByteArrayView request);

    const ModuleState &state() const { return state_; }

private:
    std::optional<QByteArray> answer(Cmd cmd, int selector) const;

    ModuleState state_;
    ModuleOptions options_;
};

}  // namespace kx51::sim
