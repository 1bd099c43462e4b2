#include "cli/text_table.h"

#include "cli/terminal_text.h"

#include <algorithm>

namespace kx51::cli {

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
    for (const uint c : text.toUcs4()) {
        if (QChar::category(c) == QChar::Mark_NonSpacing)
            continue;
        width += isWide(c) ? 2 : 1;
    }
    return width;
}

TextTable::TextTable(const QStringList &headings) : headings_(headings) {}

void TextTable::addRow(const QStringList &cells)
{
    QStringList row;
    for (const QString &cell : cells)
        row << terminalText(cell);
    rows_ << row;
}

QString TextTable::render() const
{
    QList<int> widths;
    for (const QString &h : headings_)
        widths << displayWidth(h);
    for (const QStringList &row : rows_) {
        for (int k = 0; k < row.size() && k < widths.size(); ++k)
            widths[k] = std::max(widths[k], displayWidth(row[k]));
    }
    auto line = [&widths](const QStringList &cells) {
        QString out;
        for (int k = 0; k < cells.size() && k < widths.size(); ++k) {
            if (k > 0)
                out += QStringLiteral("  ");
            out += cells[k];
            if (k + 1 < cells.size())
                out += QString(widths[k] - displayWidth(cells[k]), QLatin1Char(' '));
        }
        while (out.endsWith(QLatin1Char(' ')))
            out.chop(1);
        return out + QLatin1Char('\n');
    };
    QString out = line(headings_);
    QStringList rules;
    for (int w : widths)
        rules << QString(w, QLatin1Char('-'));
    out += line(rules);
    for (const QStringList &row : rows_)
        out += line(row);
    return out;
}

}  // namespace kx51::cli
