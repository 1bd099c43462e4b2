// The module's side of the protocol: takes one complete request frame,
// applies it to the state and gives the answer to send, if any. Pure: no
// clock, no line, no file.
#pragma once

#include "core/model/fields.h"
#include "sim/module_state.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace kx51::sim {

// Length of a request with this command and operation code; nullopt for a
// pair the module does not know. FactoryReset (command 0) carries no
// operation code and is nine bytes whatever follows.
std::optional<int> requestLength(quint8 cmd, quint8 op);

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
    bool applySet(quint8 cmd, QByteArrayView payload);
    bool switchRelay(QByteArrayView request);
    std::optional<QByteArray> answer(quint8 cmd, std::optional<quint8> selector) const;

    ModuleState state_;
    ModuleOptions options_;
};

}  // namespace kx51::sim
