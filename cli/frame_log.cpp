#include "cli/frame_log.h"

#include "core/protocol/frame.h"

#include <QDateTime>
#include <algorithm>

namespace kx51::cli {

namespace {

// Positions of the frame heads within bytes gathered from the line (a
// frame may follow noise, or two may arrive together).
QList<qsizetype> headsIn(const QByteArray &bytes)
{
    const QByteArray head(reinterpret_cast<const char *>(FrameHead.data()), FrameHead.size());
    QList<qsizetype> at;
    for (qsizetype k = bytes.indexOf(head); k >= 0; k = bytes.indexOf(head, k + 1))
        at << k;
    return at;
}

}  // namespace

QString loggedHex(const QByteArray &bytes)
{
    QList<bool> hidden(bytes.size(), false);
    const QList<qsizetype> heads = headsIn(bytes);
    for (int h = 0; h < heads.size(); ++h) {
        const qsizetype at = heads[h];
        if (at + CmdCodeIndex >= bytes.size() || quint8(bytes[at + CmdCodeIndex]) != code(Cmd::PWS))
            continue;
        const qsizetype end = h + 1 < heads.size() ? heads[h + 1] : bytes.size();
        std::fill(hidden.begin() + std::min(at + PayloadIndex, end), hidden.begin() + end, true);
    }
    QStringList pairs;
    for (qsizetype k = 0; k < bytes.size(); ++k)
        pairs << (hidden[k] ? QStringLiteral("**") : QStringLiteral("%1").arg(quint8(bytes[k]), 2, 16, QLatin1Char('0')).toUpper());
    return pairs.join(QLatin1Char(' '));
}

FrameLog::FrameLog(const QString &path) : file_(path)
{
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        error_ = file_.errorString();
}

void FrameLog::note(const QString &text)
{
    QString oneLine = text;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line(QStringLiteral("# ") + oneLine);
}

void FrameLog::frame(bool sent, const QByteArray &bytes)
{
    line(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
         (sent ? QStringLiteral(" tx ") : QStringLiteral(" rx ")) + loggedHex(bytes));
}

void FrameLog::line(const QString &text)
{
    if (!file_.isOpen())
        return;
    file_.write((text + QLatin1Char('\n')).toUtf8());
    file_.flush();
}

}  // namespace kx51::cli
