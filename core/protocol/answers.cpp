/*
 * Judges gathered frames by the codec table: a command code is looked up through codec::entry, and
 * a frame is checked for head and op code before its command's fixed length.
 */
#include "core/protocol/answers.h"

#include "core/protocol/codec.h"

namespace kx51::rsp {

std::optional<int> answerLength(quint8 cmd)
{
    const codec::Entry *e = codec::entry(cmd);
    // An answer length of 0 in the table marks a command that is never answered.
    return e && e->answerLength > 0 ? std::optional<int>(e->answerLength) : std::nullopt;
}

bool hasAnswerHead(QByteArrayView frame)
{
    return frame.size() > OpCodeIndex && startsWithHead(frame) && quint8(frame[OpCodeIndex]) == OpQuery;
}

std::optional<Cmd> acceptedAnswer(QByteArrayView frame)
{
    if (!hasAnswerHead(frame))
        return std::nullopt;
    const quint8 cmd = quint8(frame[CmdCodeIndex]);
    const auto length = answerLength(cmd);
    // Longer frames pass; only frames shorter than the command's answer are rejected.
    if (!length || frame.size() < *length)
        return std::nullopt;
    return static_cast<Cmd>(cmd);
}

bool advancesQuery(quint8 cmd)
{
    const codec::Entry *e = codec::entry(cmd);
    return e && e->advancesQuery;
}

}  // namespace kx51::rsp
