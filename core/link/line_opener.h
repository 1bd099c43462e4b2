// One way to open a line: an address (a device path, tcp://, rfc2217://,
// with its options) and the pace the user chose become an open Line on a
// frame link, with the profile the link and the exchange engine run it by.
// The windows, kx51ctl, the benchmarks and the tests all open lines here.
//
//   address                  line         answer ends           pace
//   /dev/ttyUSB0             serial       100 ms quiet          105 ms (quiet + step)
//   /dev/ttyUSB0, fast       serial       its length; 40 ms     the step's 5 ms
//   tcp://h:p, rfc2217://    network      its length; ?quiet=   105 ms after its last byte
//   … ?pace=fast, or fast    network      its length; ?quiet=   the step's 5 ms
//
// A serial port opens at once; a network line takes time (a name to look
// up, a connection, the line settings) and never blocks. Either way the
// outcome is told once, by opened() or failed(): a serial port's inside
// open(), a network line's queued.
#pragma once

#include "core/link/frame_link.h"
#include "core/link/line_address.h"
#include "core/link/line_failure.h"
#include "core/link/line_profile.h"

#include <QObject>

namespace kx51 {

class NetworkLine;
// This platform's serial line: Qt Serial Port's on Linux, the Win32
// communications API's on Windows.
#ifdef KX51_WIN32
class ComLine;
using SerialPortLine = ComLine;
#else
class SerialLine;
using SerialPortLine = SerialLine;
#endif

// With the fast pace a whole answer is taken at its last byte on a serial
// line too; a frame cut short still ends after this much quiet. Shorter
// would cut answers that arrive in chunks: a USB adapter passes bytes on
// every 16 ms, and a busy machine wakes a process late (29 ms seen with
// every core loaded).
constexpr int FastSerialQuietMs = 40;

class LineOpener : public QObject {
    Q_OBJECT
public:
    // Lines are opened for `link`, which must outlive the opener: each is
    // handed to it with its profile as its opening starts.
    explicit LineOpener(FrameLink &link, QObject *parent = nullptr);

    // The profile a line at `address` runs by. `fast`: the user chose the
    // fast pace (kx51ctl's --fast, the windows' setting); the address's
    // own "pace=fast" chooses it as well.
    static LineProfile profileOf(const LineAddress &address, bool fast = false);

    // Opens the line the address names, closing whatever was open or
    // opening before.
    void open(const LineAddress &address, bool fast = false);
    // Closes the line; an open under way stops silently.
    void close();

    bool isOpening() const;
    bool isOpen() const;
    // The line last opened (open, opening, or closed since); nullptr before.
    Line *line() const;
    const LineAddress &address() const { return address_; }

signals:
    void opened();
    void failed(const kx51::LineFailure &failure);

private:
    void openSerial(const LineProfile &profile);
    void openNetwork(const LineProfile &profile);
    void use(Line *line, const LineProfile &profile);

    FrameLink &link_;
    SerialPortLine *serial_ = nullptr;
    NetworkLine *network_ = nullptr;
    LineAddress address_;
};

}  // namespace kx51
