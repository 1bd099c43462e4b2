/*
 * Counts terminal columns code point by code point: a non-spacing mark adds none, one in the
 * listed wide East Asian and emoji ranges adds two, any other one.
 */
#include "core/model/display_width.h"

#include <QList>

namespace kx51 {

namespace {

bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

int displayWidth(const QString &text)
{
    int width = 0;
    // toUcs4 joins surrogate pairs, so an emoji is one code point and takes two columns.
    for (const uint c : text.toUcs4()) {
        if (QChar::category(c) == QChar::Mark_NonSpacing)
            continue;
        width += isWide(c) ? 2 : 1;
    }
    return width;
}

}  // namespace kx51
