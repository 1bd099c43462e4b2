/*
 * Turns a port name or line address into a file-name stem and a key for comparing lines. A network
 * address is parsed and its host normalised so that spellings of one endpoint share a key and a
 * hash. Any other name keeps only certain characters, collapses each run of the rest to "-", and
 * is cut at KeptNameBytes of UTF-8. portFileName appends "~" and eight hex digits of a SHA-256 of
 * the identity unless the result equals the port, has no capitals and is no device name.
 */
#include "core/store/file_names.h"

#include "core/config/device_names.h"
#include "core/link/line_address.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHostAddress>
#include <QStringView>

namespace kx51 {

namespace {

// A network address in the form every spelling of it shares.
std::optional<LineAddress> normalised(const QString &address)
{
    if (!looksLikeNetworkAddress(address))
        return std::nullopt;
    std::optional<LineAddress> a = parseLineAddress(address);
    if (!a)
        return std::nullopt;
    const QHostAddress ip(a->host);
    // A null QHostAddress means the host is no IP literal, so it is lower-cased. An IP literal is
    // rewritten by toString, so two spellings of one address give one string.
    a->host = ip.isNull() ? a->host.toLower() : ip.toString();
    return a;
}

bool kept(char32_t c)
{
    // Chosen by Unicode category, so letters and digits of any script (such as "号") are kept;
    // spaces, punctuation and symbols other than "-", "_" and "." are not.
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return true;
    default: return c == U'-' || c == U'_' || c == U'.';
    }
}

// Kept characters as they are; every run of others becomes one "-".
QString cleaned(const QString &name)
{
    QString out;
    bool replacing = false;
    // Walks UCS-4 so that a surrogate pair is one character. The flag collapses a run: "泵站 / 1"
    // gives "泵站-1".
    for (const char32_t c : name.toUcs4()) {
        if (kept(c)) {
            out += QString::fromUcs4(&c, 1);
            replacing = false;
        } else if (!replacing) {
            out += QLatin1Char('-');
            replacing = true;
        }
    }
    return out;
}

// At most `bytes` of UTF-8, cut between whole characters.
QString cut(const QString &name, int bytes)
{
    QString out;
    int used = 0;
    for (const char32_t c : name.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        // The count includes the character before the test. With 95 bytes used and a 3-byte
        // character next, used becomes 98, which is more than 96, so the loop stops at 95.
        used += int(one.toUtf8().size());
        if (used > bytes)
            break;
        out += one;
    }
    return out;
}

bool holdsCapitals(const QString &name)
{
    for (const char32_t c : name.toUcs4()) {
        // Any character with a distinct lower-case form counts as a capital.
        if (QChar::toLower(c) != c)
            return true;
    }
    return false;
}

QString hashOf(const QString &identity)
{
    // The first eight hex characters of the digest, that is its first four bytes.
    return QString::fromLatin1(QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256).toHex().left(8));
}

}  // namespace

QString lineKey(const QString &address)
{
    if (const std::optional<LineAddress> a = normalised(address))
        return a->endpoint();
    // A network-looking string that failed to parse, and an empty one, are returned as they are;
    // any other string is cleaned as a path.
    return looksLikeNetworkAddress(address) || address.isEmpty() ? address : QDir::cleanPath(address);
}

QString portFileName(const QString &port)
{
    QString readable;
    QString identity = port;
    if (const std::optional<LineAddress> a = normalised(port)) {
        readable = QStringLiteral("%1-%2-%3")
                       .arg(a->kind == LineAddress::Kind::Rfc2217 ? QStringLiteral("rfc2217") : QStringLiteral("tcp"),
                            a->host)
                       .arg(a->port);
        identity = a->endpoint();
    } else {
        // "/dev/ttyUSB0" gives "ttyUSB0"; "/tmp/x" loses its leading slash here and becomes
        // "tmp-x" once cleaned.
        readable = port.startsWith(QLatin1String("/dev/")) ? port.mid(5) : port;
        while (readable.startsWith(QLatin1Char('/')))
            readable.remove(0, 1);
    }
    readable = cut(cleaned(readable), KeptNameBytes);
    while (readable.startsWith(QLatin1Char('.')))
        readable.remove(0, 1);
    while (readable.endsWith(QLatin1Char('.')))
        readable.chop(1);
    // A name with nothing left, such as "..." or "/", becomes "port", and the hash below keeps it
    // apart from others.
    if (readable.isEmpty())
        readable = QStringLiteral("port");
    const bool device = isWindowsDeviceName(readable);
    // "3号泵站" comes back unchanged. "/dev/ttyUSB0" differs from its readable part and gets a hash.
    // The hash is of the identity, not of the readable part, so two ports cleaned to one stem
    // still differ.
    if (readable == port && !holdsCapitals(readable) && !device)
        return readable;
    // A device name stays one whatever follows its first dot: the hash
    // goes before it ("nul.txt" -> "nul~….txt").
    const qsizetype at = device && readable.contains(QLatin1Char('.')) ? readable.indexOf(QLatin1Char('.')) : readable.size();
    return readable.insert(at, QLatin1Char('~') + hashOf(identity));
}

}  // namespace kx51
