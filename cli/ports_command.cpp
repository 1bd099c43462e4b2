/*
 * Lists the machine's serial ports, either as a JSON object holding a "ports" array or as an
 * aligned text table. Every path ends with ExitOk, including when the machine has no ports at all.
 */
#include "cli/ports_command.h"

#include "cli/exit_codes.h"
#include "cli/port_choice.h"
#include "cli/text_table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kx51::cli {

int runPorts(const Invocation &inv, Context &context)
{
    const QList<PortEntry> ports = presentPorts();
    if (inv.json) {
        QJsonArray list;
        for (const PortEntry &p : ports) {
            QJsonObject port{{"path", p.path}, {"description", p.description}};
            // The stableName key appears only for adapters that have one, so a JSON reader must
            // treat it as optional.
            if (!p.stableName.isEmpty())
                port.insert("stableName", p.stableName);
            list.append(port);
        }
        context.console.out(QString::fromUtf8(QJsonDocument(QJsonObject{{"ports", list}}).toJson()));
        return ExitOk;
    }
    // Only text output reaches this branch; with --json an empty machine still prints {"ports":
    // []}.
    if (ports.isEmpty()) {
        context.console.note(QStringLiteral("本机没有找到串口。"));
        return ExitOk;
    }
    // An adapter's stable name (/dev/serial/by-id/...) may be given to
    // --port as well as its device.
    TextTable table({QStringLiteral("串口"), QStringLiteral("稳定名称"), QStringLiteral("说明")});
    for (const PortEntry &p : ports)
        table.addRow({p.path, p.stableName, p.description});
    context.console.out(table.render());
    return ExitOk;
}

}  // namespace kx51::cli
