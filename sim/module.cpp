/*
 * Applies one request frame to the simulated state and builds the reply. Module::handle reads the
 * frame with the codec, copies the state, changes it according to the request's kind, and then
 * compares it with the copy to report a change. Queries get an answer built by answer(); set
 * requests get one only when ackWrites is on.
 */
#include "sim/module.h"

#include "core/protocol/codec.h"

namespace kx51::sim {

Module::Module(ModuleState state, ModuleOptions options) : state_(std::move(state)), options_(options) {}

Module::Outcome Module::handle(QByteArrayView frame)
{
    // Shared by an unreadable frame and by a query the codec cannot answer: marked malformed,
    // unchanged, with nothing to send.
    const Outcome ignored{true, false, std::nullopt};
    const auto request = codec::readRequest(frame);
    if (!request)
        return ignored;

    const ModuleState before = state_;
    Outcome out;
    switch (request->kind) {
    case codec::Request::FactoryReset:
        restoreFactorySettings(state_);
        break;
    case codec::Request::RelaySwitch:
        // The request numbers relays from 1, so relay 1 is relayOutputs[0].
        state_.hardware.relayOutputs[request->relay - 1] = request->on;
        break;
    case codec::Request::Query:
        out.answer = answer(request->cmd, request->selector);
        if (!out.answer)
            return ignored;
        break;
    case codec::Request::PasswordSet:
    case codec::Request::Set:
        // A lost set returns a default Outcome, not the ignored one: it is not malformed, nothing
        // changed, and nothing is answered.
        if (request->fields.intersects(options_.ignoredSets))
            return {};
        // Values are kept in the units of the sheet, as the tool reads them back.
        copyFields(state_.config, request->values, request->fields);
        if (request->kind == codec::Request::PasswordSet)
            state_.password = request->password;
        if (options_.ackWrites)
            out.answer = answer(request->cmd, request->selector);
        break;
    }
    // The whole state is compared, so a set that writes the values already held reports no change.
    out.changed = state_ != before;
    return out;
}

std::optional<QByteArray> Module::answer(Cmd cmd, int selector) const
{
    const Hardware &hw = state_.hardware;
    const ModuleFacts facts{hw.firmware, hw.digitalInputs, hw.analogInputs};
    auto a = codec::answerOf(cmd, selector, state_.config, facts, state_.password);
    if (!a)
        return std::nullopt;
    // leftJustified pads but never cuts, so a text already AlarmTextChars long only gains the
    // final code 0.
    if (options_.spaceFill && cmd == Cmd::AlarmMsg)
        a->text = a->text.leftJustified(AlarmTextChars, QLatin1Char(' ')) + QChar(0);
    return codec::answerFrame(*a);
}

}  // namespace kx51::sim
