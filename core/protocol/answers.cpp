#include "core/protocol/answers.h"

#include <algorithm>

namespace kx51::rsp {

namespace {

quint8 at(Rx rx, int i)
{
    Q_ASSERT(i < rx.size());
    return static_cast<quint8>(rx[i]);
}

}  // namespace

std::optional<int> answerLength(quint8 cmd)
{
    // One past the last byte each layout reads.
    switch (static_cast<Cmd>(cmd)) {
    case Cmd::PWS: return 14;
    case Cmd::TelNum: return 17;
    case Cmd::Alarm: return 12;
    case Cmd::AlarmMsg: return 53;
    case Cmd::MsgSend: return 14;
    case Cmd::MsgV: return 19;
    case Cmd::OpenChSend: return 22;
    case Cmd::ADRead: return 14;
    case Cmd::WndCft: return 11;
    case Cmd::SoftVer: return 16;
    case Cmd::IORead: return 14;
    case Cmd::TimeDelayRead: return 11;
    default: return std::nullopt;
    }
}

bool hasAnswerHead(Rx frame)
{
    return frame.size() > OpCodeIndex &&
           std::equal(FrameHead.begin(), FrameHead.end(), frame.begin(),
                      [](quint8 h, char b) { return h == static_cast<quint8>(b); }) &&
           at(frame, OpCodeIndex) == OpQuery;
}

std::optional<Cmd> acceptedAnswer(Rx frame)
{
    if (!hasAnswerHead(frame))
        return std::nullopt;
    const quint8 cmd = at(frame, CmdCodeIndex);
    const auto length = answerLength(cmd);
    if (!length || frame.size() < *length)
        return std::nullopt;
    return static_cast<Cmd>(cmd);
}

bool advancesQuery(quint8 cmd)
{
    switch (static_cast<Cmd>(cmd)) {
    case Cmd::Alarm:
    case Cmd::AlarmMsg:
    case Cmd::MsgSend:
    case Cmd::MsgV:
    case Cmd::OpenChSend:
    case Cmd::WndCft:
    case Cmd::TimeDelayRead:
        return true;
    default:
        return false;
    }
}

QString wideText(Rx rx, int from, int count)
{
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i)
        text.append(QChar(static_cast<char16_t>(at(rx, from + 2 * i) << 8 | at(rx, from + 2 * i + 1))));
    return text;
}

QString Pws(Rx rx) { return wideText(rx, 10, 2); }

QString telNumDigits(Rx rx)
{
    QString digits = QString::number(at(rx, 11), 16).toUpper().left(1);
    for (int i = 12; i <= 16; ++i)
        digits += QString::number(at(rx, i), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    return digits;
}

TelNum telNum(Rx rx) { return {at(rx, 10), telNumDigits(rx)}; }

Alarm alarm(Rx rx) { return {at(rx, 10), at(rx, 11)}; }

AlarmMsg alarmMsg(Rx rx) { return {at(rx, 10), wideText(rx, 11, 21)}; }

QString shownText(const QString &received)
{
    const qsizetype end = received.indexOf(QChar(0));
    return end < 0 ? received : received.left(end);
}

MsgSend msgSend(Rx rx) { return {at(rx, 10), at(rx, 11), at(rx, 12), at(rx, 13)}; }

MsgV msgV(Rx rx)
{
    MsgV v{at(rx, 10), {}};
    for (int i = 0; i < 8; ++i)
        v.thresholds[i] = at(rx, 11 + i);
    return v;
}

std::array<quint8, 12> openCh(Rx rx)
{
    std::array<quint8, 12> on{};
    for (int i = 0; i < 12; ++i)
        on[i] = at(rx, 10 + i);
    return on;
}

std::array<quint8, 4> adRead(Rx rx) { return {at(rx, 10), at(rx, 11), at(rx, 12), at(rx, 13)}; }

quint8 wndCft(Rx rx) { return at(rx, 10); }

QString softVer(Rx rx)
{
    QString text;
    for (int i = 10; i <= 15; ++i)
        text.append(QChar(at(rx, i)));
    return text;
}

std::array<quint8, 4> ioRead(Rx rx) { return {at(rx, 10), at(rx, 11), at(rx, 12), at(rx, 13)}; }

quint8 timeDelay(Rx rx) { return at(rx, 10); }

}  // namespace kx51::rsp
