// How received bytes are gathered into a frame: they fill the receive buffer
// from the current position on, and once the last place (index 100) is
// reached every further byte of the same burst overwrites it. A frame is
// therefore at most 101 bytes, and its last byte is the burst's last.
#pragma once

#include "core/protocol/frame.h"

#include <QtGlobal>
#include <array>

namespace kx51 {

using RxBuffer = std::array<quint8, RxLastIndex + 1>;

inline void gatherBytes(RxBuffer &buffer, quint8 &position, const char *bytes, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        if (position > RxLastIndex)
            position = RxLastIndex;
        buffer[position++] = static_cast<quint8>(bytes[i]);
    }
}

}  // namespace kx51
