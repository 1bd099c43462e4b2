// The serial ports Linux reports, through Qt Serial Port (udev's names,
// makers and serial numbers).
#include "core/link/port_list.h"

#include <QSerialPortInfo>

namespace kx51 {

QList<FoundPort> systemPorts()
{
    QList<FoundPort> found;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        FoundPort p;
        p.device = info.systemLocation();
        p.description = info.description();
        p.manufacturer = info.manufacturer();
        p.serialNumber = info.serialNumber();
        if (info.hasVendorIdentifier() && info.hasProductIdentifier()) {
            p.vendorId = info.vendorIdentifier();
            p.productId = info.productIdentifier();
        }
        found << p;
    }
    return found;
}

}  // namespace kx51
