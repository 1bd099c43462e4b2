#include "sim/line_server.h"

#include "core/link/line_address.h"
#include "core/protocol/frame.h"
#include "sim/frame_log.h"


namespace kx51::sim {

namespace {

// Bytes of an incomplete request are given up after this much quiet: a tool
// writes a request in one go, so its bytes never pause this long.
constexpr qint64 RequestQuietNs = 10'000'000;

// Line time of count bytes at 9600 baud, 10 bits a byte; exact, so that
// deadlines counted from one start never drift.
qint64 lineNs(qint64 count) { return count * BitsPerByte * 1'000'000'000 / LineBaud; }

}  // namespace

LineServer::LineServer(Module &module, const LineOptions &options, FrameLog *log, StateChanged stateChanged)
    : module_(module),
      options_(options),
      log_(log),
      stateChanged_(std::move(stateChanged)),
      faults_(options.faults),
      gatherer_(RequestQuietNs),
      startNs_(monotonicNs())
{
}

std::optional<LineAddress> LineServer::listenAddress(const QString &address, QString &error)
{
    // Port 0, which no client may name, asks for any free port.
    const bool anyPort = address.endsWith(QStringLiteral(":0"));
    std::optional<LineAddress> a = parseLineAddress(anyPort ? address.chopped(1) + QLatin1Char('1') : address, &error);
    if (!a)
        return std::nullopt;
    if (anyPort)
        a->port = 0;
    if (a->kind != LineAddress::Kind::RawTcp) {
        error = QStringLiteral("--listen %1：只能在 tcp://HOST:PORT 上提供模块").arg(address);
        return std::nullopt;
    }
    return a;
}

void LineServer::dropClient(qint64 nowNs)
{
    closeClient();
    ++lineChanges_;
    // What was under way belongs to the connection that went; the next
    // client starts on a quiet line.
    pending_.clear();
    part_ = 0;
    sent_ = 0;
    writeBlocked_ = false;
    gatherer_ = RequestGatherer(RequestQuietNs);
    if (log_)
        log_->note(nowNs - startNs_, "client", QStringLiteral("closed"));
}

void LineServer::readInput(qint64 nowNs)
{
    char buffer[4096];
    while (lineFd() >= 0) {
        bool wouldBlock = false;
        const qint64 n = readLine(buffer, sizeof buffer, wouldBlock);
        if (n < 0 && wouldBlock)
            return;  // all taken
        if (n <= 0) {
            // A client that left; a pty reports its hang-up the same way
            // and stays ours.
            if (listener_ >= 0)
                dropClient(nowNs);
            return;
        }
        take(gatherer_.feed(QByteArrayView(buffer, n), nowNs), nowNs);
    }
}

void LineServer::take(const QList<RequestGatherer::Piece> &pieces, qint64 nowNs)
{
    for (const RequestGatherer::Piece &piece : pieces) {
        if (piece.request)
            serve(piece, nowNs);
        else
            log(piece.firstByteNs, "junk", piece.bytes);
    }
}

void LineServer::serve(const RequestGatherer::Piece &request, qint64 nowNs)
{
    noteLineSettings(nowNs);
    log(request.firstByteNs, "rx", request.bytes);

    // On the modelled line a request arrives after the one before it, and
    // takes its bytes' time to do so.
    const qint64 arrivedNs = qMax(request.firstByteNs, inputFreeNs_) + lineNs(request.bytes.size());
    inputFreeNs_ = arrivedNs;

    const Module::Outcome outcome = module_.handle(request.bytes);
    if (outcome.changed && stateChanged_)
        stateChanged_(module_.state());
    if (!outcome.answer)
        return;
    QList<AnswerPart> parts = faults_.shape(*outcome.answer);
    if (parts.isEmpty())
        return;
    const qint64 delayNs = qint64(options_.replyDelayMs) * 1'000'000;
    queue({(options_.pacing ? arrivedNs : nowNs) + delayNs, std::move(parts)});
}

void LineServer::queue(Pending pending)
{
    pending_.push_back(std::move(pending));
    if (pending_.size() == 1)
        startPart();
}

void LineServer::startPart()
{
    const Pending &front = pending_.front();
    const qint64 lineFreeNs = lastByteDueNs_ + (options_.pacing ? lineNs(1) : 0);
    partStartNs_ = part_ == 0 ? qMax(front.earliestNs, lineFreeNs) : lastByteDueNs_ + front.parts[part_].gapNs;
    sent_ = 0;
}

void LineServer::finishPart()
{
    log(partFirstWriteNs_, "tx", pending_.front().parts[part_].bytes);
    if (++part_ < pending_.front().parts.size()) {
        startPart();
        return;
    }
    pending_.pop_front();
    part_ = 0;
    if (!pending_.empty())
        startPart();
}

qint64 LineServer::nextByteDueNs() const
{
    if (!options_.pacing)
        return partStartNs_;
    // Behind a TCP port the bytes of an answer (or of a part of a split one)
    // leave together once the modelled line has carried the last of them,
    // as a server forwards what its serial port gathered; on a terminal
    // each byte leaves on its own deadline.
    if (listener_ >= 0)
        return partStartNs_ + lineNs(pending_.front().parts[part_].bytes.size() - 1);
    return partStartNs_ + lineNs(sent_);
}

void LineServer::sendDue(qint64 nowNs)
{
    while (!pending_.empty() && !writeBlocked_ && nextByteDueNs() <= nowNs) {
        const QByteArray &bytes = pending_.front().parts[part_].bytes;
        // Every byte whose deadline has passed goes now; when the loop ran
        // late, the deadlines stay where they were and the line catches up.
        qsizetype due = options_.pacing ? sent_ + 1 : bytes.size();
        while (due < bytes.size() && partStartNs_ + lineNs(due) <= nowNs)
            ++due;
        const qsizetype wanted = due - sent_;
        if (lineFd() < 0)
            return;
        bool wouldBlock = false;
        const qint64 n = writeLine(bytes.constData() + sent_, wanted, wouldBlock);
        if (n < 0) {
            writeBlocked_ = wouldBlock;
            if (writeBlocked_)
                return;
            if (listener_ >= 0) {
                dropClient(nowNs);
            } else {
                pending_.clear();  // the pty is gone; nothing more can be sent
                part_ = 0;
            }
            return;
        }
        if (sent_ == 0 && n > 0)
            partFirstWriteNs_ = nowNs;
        sent_ += n;
        lastByteDueNs_ = options_.pacing ? partStartNs_ + lineNs(sent_ - 1) : partStartNs_;
        if (n < wanted) {
            writeBlocked_ = true;
            return;
        }
        if (sent_ == bytes.size())
            finishPart();
    }
}

qint64 LineServer::nextDeadlineNs() const
{
    qint64 deadline = gatherer_.quietDeadline();
    if (!pending_.empty() && !writeBlocked_) {
        const qint64 due = nextByteDueNs();
        deadline = deadline < 0 ? due : qMin(deadline, due);
    }
    return deadline;
}


void LineServer::log(qint64 atNs, const char *direction, QByteArrayView bytes)
{
    if (log_)
        log_->write(atNs - startNs_, direction, bytes);
}

}  // namespace kx51::sim
