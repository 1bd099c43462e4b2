// A module played on the far end of a pty, a request at a time, for tests
// that drive the windows through one sequence.
#pragma once

#include "sim/module.h"
#include "support/pty_pair.h"
#include "support/tool_session.h"

#include <QElapsedTimer>

namespace kx51::test {

// Answers the first `answers` requests (all when -1), then nothing, until
// the window is unlocked or 20 s have passed.
inline void playModule(PtyPair &pty, ToolSession &tool, sim::Module &module, int answers)
{
    QElapsedTimer clock;
    clock.start();
    while (tool.locked() && clock.elapsed() < 20000) {
        const QByteArray request = pty.read(20, 5);
        if (request.isEmpty() || answers == 0)
            continue;
        if (const auto answer = module.handle(request).answer)
            pty.write(*answer);
        if (answers > 0)
            --answers;
    }
}

}  // namespace kx51::test
