#include "core/link/line_opener.h"

#include "core/link/network_line.h"
#ifdef KX51_WIN32
#include "core/link/com_line_win.h"
#else
#include "core/link/serial_line.h"
#endif

namespace kx51 {

LineOpener::LineOpener(FrameLink &link, QObject *parent) : QObject(parent), link_(link)
{
    qRegisterMetaType<LineFailure>();
}

LineProfile LineOpener::profileOf(const LineAddress &address, bool fast)
{
    LineProfile p;
    fast = fast || address.fastPace;
    if (address.isNetwork()) {
        // A server passes bytes on by its own timers and a network adds
        // jitter: an answer ends at its last byte, and the address's quiet
        // time only ends a frame that arrives cut.
        p.endsAtLength = true;
        p.quietMs = address.quietMs;
    } else if (fast) {
        p.endsAtLength = true;
        p.quietMs = FastSerialQuietMs;
    }
    // Whatever ended the answer, the module gets its pace unless the user
    // chose to go faster.
    p.paceMs = fast ? 0 : times::PaceMs;
    return p;
}

Line *LineOpener::line() const { return link_.line(); }

// Only a network line opens over time; opening another closes it.
bool LineOpener::isOpening() const { return network_ && network_->isOpening(); }

bool LineOpener::isOpen() const { return line() && line()->isOpen(); }

void LineOpener::close()
{
    if (serial_)
        serial_->close();
    if (network_)
        network_->close();
}

void LineOpener::use(Line *line, const LineProfile &profile) { link_.setLine(line, profile); }

void LineOpener::open(const LineAddress &address, bool fast)
{
    close();
    address_ = address;
    const LineProfile profile = profileOf(address, fast);
    if (address.isNetwork())
        openNetwork(profile);
    else
        openSerial(profile);
}

// The one place a serial line is made and opened: another platform's serial
// line takes its place here, behind Line.
void LineOpener::openSerial(const LineProfile &profile)
{
    if (!serial_)
        serial_ = new SerialPortLine(this);
    use(serial_, profile);
    const LineFailure failure = serial_->open(address_.path, profile);
    if (failure.ok())
        emit opened();
    else
        emit failed(failure);
}

void LineOpener::openNetwork(const LineProfile &profile)
{
    if (!network_) {
        network_ = new NetworkLine(this);
        connect(network_, &NetworkLine::opened, this, &LineOpener::opened);
        connect(network_, &NetworkLine::openFailed, this, &LineOpener::failed);
    }
    use(network_, profile);
    network_->open(address_);
}

}  // namespace kx51
