#include "core/protocol/secret_mask.h"

#include "core/protocol/answers.h"
#include "core/protocol/frame.h"
#include "core/protocol/frame_text.h"

#include <algorithm>

namespace kx51 {

namespace {

const QByteArrayView Head(reinterpret_cast<const char *>(FrameHead.data()), FrameHead.size());

// A head followed by the password's command code.
bool passwordHeadAt(QByteArrayView bytes, qsizetype at)
{
    return at + CmdCodeIndex < bytes.size() && bytes.sliced(at).startsWith(Head) &&
           quint8(bytes[at + CmdCodeIndex]) == code(Cmd::PWS);
}

// The bytes of a password answer after its op code: the password itself.
// Computed when needed: as a constant it would run the codec's code at every
// start of the windows, before the first one is painted.
qsizetype secretBytes() { return *rsp::answerLength(code(Cmd::PWS)) - PayloadIndex; }

}  // namespace

QString SecretMask::sentHex(QByteArrayView frame)
{
    // Whatever comes back first may be the answer, with or without its head:
    // hidden until as many bytes as a whole answer have come.
    if (passwordHeadAt(frame, 0))
        hideLeft_ = *rsp::answerLength(code(Cmd::PWS));
    return maskedHex(frame);
}

QList<bool> SecretMask::received(QByteArrayView chunk)
{
    const QByteArray joined = carry_ + chunk.toByteArray();
    const qsizetype offset = carry_.size();
    QList<qsizetype> heads;
    for (qsizetype at = joined.indexOf(Head); at >= 0; at = joined.indexOf(Head, at + 1)) {
        if (passwordHeadAt(joined, at))
            heads << at;
    }
    QList<bool> hidden(chunk.size(), false);
    for (qsizetype i = offset; i < joined.size(); ++i) {
        // The head and the codes of a password answer are no secret; what
        // follows its op code is, however it is cut.
        const auto within = std::find_if(heads.begin(), heads.end(), [i](qsizetype at) {
            return i >= at && i <= at + OpCodeIndex;
        });
        if (within != heads.end()) {
            if (i == *within + OpCodeIndex)
                hideLeft_ = secretBytes();
            continue;
        }
        if (hideLeft_ > 0) {
            hidden[i - offset] = true;
            --hideLeft_;
        }
    }
    carry_ = joined.right(OpCodeIndex);
    if (chunk.size() == RxLastIndex + 1) {
        // An overflowing burst: its last byte may be any byte of a password
        // answer in the lost middle, the rest of which may still come.
        hidden.last() = true;
        hideLeft_ = std::max(hideLeft_, secretBytes() - 1);
        carry_.clear();
    }
    return hidden;
}

QString SecretMask::receivedHex(QByteArrayView chunk) { return hex(chunk, received(chunk)); }

QString SecretMask::hex(QByteArrayView chunk, const QList<bool> &hidden)
{
    if (chunk.isEmpty())
        return maskedHex(chunk);
    QStringList pairs = maskedHex(chunk).split(QLatin1Char(' '));
    for (qsizetype k = 0; k < pairs.size() && k < hidden.size(); ++k) {
        if (hidden[k])
            pairs[k] = QStringLiteral("**");
    }
    return pairs.join(QLatin1Char(' '));
}

}  // namespace kx51
