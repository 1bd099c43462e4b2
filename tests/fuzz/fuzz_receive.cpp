// libFuzzer target for the whole receive path of the tool: received bytes
// are gathered into frames as the link gathers them, and every frame goes
// to the real dispatch of the real main window, so the answer handlers of
// the pages and the sheet's field checks run on real (offscreen) widgets.
//
// Input: byte 0 chooses the situation, the rest are bursts of received bytes.
//   bit 0 of byte 0   the module has not answered the connection probe yet
//   bit 1 of byte 0   a plan starts first: the query, so answers move its
//                     waiting steps on and each completed step sends the next
//                     query; or, not answered yet, the handshake
//   FE FD             the line falls quiet: the burst before it is a frame
//   FE FC             the same, and then the answer time-out passes
// A step pause that is running when a frame has been handled ends at once.
// The plan is started on the engine itself: "查  询" would also clear and
// lock the whole sheet for every input, at a fifth of the inputs a second.
//
// Every frame is handed over in a heap block of exactly its own length: a
// copy with spare capacity, or the link's fixed receive buffer, would hide
// a read past the frame from AddressSanitizer.
//
// The window lives from one input to the next, as it does in use; each
// input ends any run it started.
#include "core/exchange/engine.h"
#include "core/exchange/plans.h"
#include "core/link/frame_link.h"
#include "core/link/line_opener.h"
#include "core/link/rx_gather.h"
#include "gui/kit/message_box.h"
#include "gui/kit/wait_window.h"
#include "gui/shell/main_window.h"
#include "support/pty_pair.h"

#include <QApplication>
#include <QTimerEvent>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

using namespace kx51;

namespace {

constexpr quint8 NotConnectedYet = 0x01;
constexpr quint8 QueryFirst = 0x02;
constexpr quint8 Mark = 0xFE, QuietMark = 0xFD, TimeoutMark = 0xFC;

QApplication *app = nullptr;
WaitWindow *waitWindow = nullptr;
MainWindow *mainWindow = nullptr;
test::PtyPair *line = nullptr;  // the query's requests go out here and are thrown away
quint64 boxesAnswered = 0;
quint64 framesDispatched = 0;

// What a timer does when it fires, without waiting for it.
void fire(QTimer *timer)
{
    if (!timer->isActive())
        return;
    QTimerEvent tick(timer->timerId());
    QCoreApplication::sendEvent(timer, &tick);
}

void discardSentRequests()
{
    char sink[4096];
    while (::read(line->masterFd(), sink, sizeof sink) > 0) {
    }
}

void dispatch(const RxBuffer &buffer, quint8 length)
{
    if (length == 0)
        return;
    const std::unique_ptr<char[]> exact(new char[length]);
    std::memcpy(exact.get(), buffer.data(), length);
    mainWindow->engine()->dispatch(QByteArray::fromRawData(exact.get(), length));
    ++framesDispatched;
}

void report()
{
    std::fprintf(stderr, "fuzz_receive: %llu frames dispatched, %llu message boxes answered\n",
                 static_cast<unsigned long long>(framesDispatched), static_cast<unsigned long long>(boxesAnswered));
}

}  // namespace

// Fontconfig keeps its patterns behind encoded offsets, which the leak check
// after each input cannot follow: what a text's font lookup keeps looks
// lost to it, though the font database frees it at exit.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QApplication(*argc, *argv);
    // Every box is answered at once with its accepting button; none may
    // run a modal loop.
    setMessageResponder([](const Message &m) {
        ++boxesAnswered;
        return m.buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    });
    waitWindow = new WaitWindow([] { return true; });
    mainWindow = new MainWindow(waitWindow);
    line = new test::PtyPair;
    mainWindow->opener()->open(*parseLineAddress(line->slavePath()));
    if (!mainWindow->opener()->isOpen()) {
        std::fprintf(stderr, "fuzz_receive: cannot open %s\n", qPrintable(line->slavePath()));
        std::abort();
    }
    std::atexit(report);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    exchange::Engine *engine = mainWindow->engine();
    const bool connected = !(data[0] & NotConnectedYet);
    if (connected)
        engine->assumeAnswered();
    else
        engine->expectHandshake();
    if (data[0] & QueryFirst)
        engine->start(connected ? exchange::queryPlan() : exchange::handshakePlan());

    RxBuffer buffer{};
    quint8 position = 0;
    size_t start = 1;
    for (size_t i = 1; i <= size; ++i) {
        const bool end = i == size;
        const bool mark = !end && data[i] == Mark && i + 1 < size &&
                          (data[i + 1] == QuietMark || data[i + 1] == TimeoutMark);
        if (!end && !mark)
            continue;
        gatherBytes(buffer, position, reinterpret_cast<const char *>(data + start), qsizetype(i - start));
        dispatch(buffer, position);
        position = 0;
        if (mark && data[i + 1] == TimeoutMark) {
            fire(mainWindow->findChild<QTimer *>(QStringLiteral("Timer7")));
            fire(engine->findChild<QTimer *>(QStringLiteral("answerTimer")));  // the probe's, without a port window
        }
        fire(mainWindow->findChild<QTimer *>(QStringLiteral("Timer8")));
        discardSentRequests();
        start = i + 2;
        ++i;
    }
    engine->cancel();
    QCoreApplication::sendPostedEvents();
    return 0;
}
