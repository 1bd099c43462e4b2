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

void SecretMask::sent(QByteArrayView frame)
{
    // Whatever comes back first may be the answer, with or without its head:
    // hidden until as many bytes as a whole answer have come, or until
    // another request shows that none is awaited any more.
    expectLeft_ = passwordHeadAt(frame, 0) ? *rsp::answerLength(code(Cmd::PWS)) : 0;
}

QString SecretMask::sentHex(QByteArrayView frame)
{
    sent(frame);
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
            if (i == *within + OpCodeIndex) {
                secretLeft_ = secretBytes();
                expectLeft_ = 0;  // the answer awaited has come
            }
            continue;
        }
        if (secretLeft_ > 0 || expectLeft_ > 0) {
            hidden[i - offset] = true;
            if (secretLeft_ > 0)
                --secretLeft_;
            else
                --expectLeft_;
        }
    }
    carry_ = joined.right(OpCodeIndex);
    if (chunk.size() == RxLastIndex + 1) {
        // An overflowing burst: its last byte may be any byte of a password
        // answer in the lost middle, the rest of which may still come.
        hidden.last() = true;
        secretLeft_ = std::max(secretLeft_, secretBytes() - 1);
        carry_.clear();
    }
    return hidden;
}

QString SecretMask::receivedHex(QByteArrayView chunk) { return hex(chunk, received(chunk)); }

QString SecretMask::hex(QByteArrayView chunk, const QList<bool> &hidden)
{
    // Byte k's pair starts at 3k.
    QString out = maskedHex(chunk);
    for (qsizetype k = 0; k < chunk.size() && k < hidden.size(); ++k) {
        if (hidden[k])
            out[3 * k] = out[3 * k + 1] = QLatin1Char('*');
    }
    return out;
}

}  // namespace kx51
