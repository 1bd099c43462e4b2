#include "cli/terminal_text.h"

namespace kx51::cli {

namespace {

bool escaped(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0x200E || c == 0x200F || c == 0x061C || c == 0x2028 || c == 0x2029;
}

}  // namespace

QString terminalText(const QString &text, Newlines newlines)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Newlines::Keep lets only \n through; \r and every other selected character are still
        // escaped.
        if (!escaped(u) || (u == u'\n' && newlines == Newlines::Keep))
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
    }
    return out;
}

}  // namespace kx51::cli
