// Which gathered frames are answers. Every answer has a fixed length set by
// its command; a frame is taken as an answer only when it starts with the
// head, carries op code 3, names a command that answers, and is at least
// that long. codec::readAnswer reads an accepted frame at fixed offsets,
// never past its end.
#pragma once

#include "core/protocol/frame.h"

#include <QByteArrayView>
#include <optional>

namespace kx51::rsp {

// Bytes of the answer to this command, head included; nullopt for a
// command that is never answered (0, 8, 14 and above).
std::optional<int> answerLength(quint8 cmd);

// Starts with the head and carries op code 3 (at least ten bytes): enough
// for the connection probe's answer, whose payload is never read.
bool hasAnswerHead(QByteArrayView frame);

// The frame's command when it is a whole answer; nullopt otherwise.
std::optional<Cmd> acceptedAnswer(QByteArrayView frame);

// The commands whose answers move the query on.
bool advancesQuery(quint8 cmd);

}  // namespace kx51::rsp
