/*
 * Collects rows that are already escaped by terminalText and renders them with each column padded
 * to the widest display width found in its heading or cells.
 */
#include "cli/text_table.h"

#include "cli/terminal_text.h"

#include <algorithm>

namespace kx51::cli {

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
        // Cells beyond the number of headings are neither measured nor printed, so the headings
        // fix how many columns there are.
        for (int k = 0; k < row.size() && k < widths.size(); ++k)
            widths[k] = std::max(widths[k], displayWidth(row[k]));
    }
    auto line = [&widths](const QStringList &cells) {
        QString out;
        for (int k = 0; k < cells.size() && k < widths.size(); ++k) {
            if (k > 0)
                out += QStringLiteral("  ");
            out += cells[k];
            // The last cell of a line is left unpadded. Trailing spaces are then chopped, so a row
            // whose last cells are empty ends right after its last non-empty cell.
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
