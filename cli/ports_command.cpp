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
        for (const PortEntry &p : ports)
            list.append(QJsonObject{{"path", p.path}, {"description", p.description}});
        context.console.out(QString::fromUtf8(QJsonDocument(QJsonObject{{"ports", list}}).toJson()));
        return ExitOk;
    }
    if (ports.isEmpty()) {
        context.console.note(QStringLiteral("本机没有找到串口。"));
        return ExitOk;
    }
    TextTable table({QStringLiteral("串口"), QStringLiteral("说明")});
    for (const PortEntry &p : ports)
        table.addRow({p.path, p.description});
    context.console.out(table.render());
    return ExitOk;
}

}  // namespace kx51::cli
