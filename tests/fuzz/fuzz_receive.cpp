// libFuzzer target for the whole receive path: the input is split into
// bursts, each gathered into the receive buffer as the link does, then
// accepted or dropped, and every accepted frame is decoded by the decoder of
// its command code.
//
// The receive buffer has fixed offsets and stale bytes by design, so reads
// past a short frame cannot be seen inside it. Each gathered frame is
// therefore copied into a heap buffer of exactly the bytes the link ever
// writes (indices 0..100) before decoding: a decoder that reads further
// trips AddressSanitizer.
#include "link/frame_link.h"
#include "protocol/codes.h"
#include "protocol/responses.h"

#include <cstdint>
#include <cstring>
#include <memory>

using namespace kx51;

namespace {

volatile size_t observed = 0;

void decode(rsp::Rx rx)
{
    size_t sink = 0;
    switch (static_cast<Cmd>(rx[CmdCodeIndex])) {
    case Cmd::PWS: sink += rsp::Pws(rx).size(); break;
    case Cmd::TelNum: {
        const auto t = rsp::telNum(rx);
        sink += t.digits.size() + slotFromCode(t.slotByte).value_or(0);
        break;
    }
    case Cmd::Alarm: sink += rsp::alarm(rx).count; break;
    case Cmd::AlarmMsg: {
        const auto m = rsp::alarmMsg(rx);
        sink += rsp::shownText(m.text).size() + channelFromCode(m.channelByte).value_or(0);
        break;
    }
    case Cmd::MsgSend: sink += rsp::msgSend(rx).relay; break;
    case Cmd::MsgV: {
        const auto v = rsp::msgV(rx);
        for (quint8 b : v.thresholds)
            sink += analogText(b).size();
        break;
    }
    case Cmd::OpenChSend: sink += rsp::openCh(rx)[11]; break;
    case Cmd::ADRead:
        for (quint8 b : rsp::adRead(rx))
            sink += analogText(b).size();
        break;
    case Cmd::WndCft: sink += analogText(rsp::wndCft(rx)).size(); break;
    case Cmd::SoftVer: sink += rsp::softVer(rx).size(); break;
    case Cmd::IORead: sink += rsp::ioRead(rx)[3]; break;
    case Cmd::TimeDelayRead: sink += rsp::timeDelay(rx); break;
    default: break;
    }
    observed = sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FrameBuffer rx{};
    quint8 rxPos = 0;
    // Byte 0xFE followed by 0xFD marks a quiet time (a dispatch) in the input.
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i) {
        const bool end = i == size;
        if (!end && !(data[i] == 0xFE && i + 1 < size && data[i + 1] == 0xFD))
            continue;
        gatherBytes(rx, rxPos, data + start, static_cast<qsizetype>(i - start));
        auto exact = std::make_unique<quint8[]>(RxLastIndex + 1);
        std::memcpy(exact.get(), rx.data(), RxLastIndex + 1);
        const rsp::Rx frame(exact.get(), RxLastIndex + 1);
        if (acceptsFrame(frame))
            decode(frame);
        rxPos = 0;
        start = i + 2;
        ++i;
    }
    return 0;
}
