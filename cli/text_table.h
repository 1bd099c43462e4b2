// Plain-text tables for the terminal: columns aligned by display width, a
// Chinese character taking two columns; a cell stays on its line (its
// control characters and separators escaped, terminalText).
#pragma once

#include "core/model/display_width.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kx51::cli {

class TextTable {
public:
    explicit TextTable(const QStringList &headings);
    void addRow(const QStringList &cells);
    bool isEmpty() const { return rows_.isEmpty(); }
    // Headings, a rule, the rows; two spaces between columns, no trailing
    // spaces, a newline after every line.
    QString render() const;

private:
    QStringList headings_;
    QList<QStringList> rows_;
};

}  // namespace kx51::cli
