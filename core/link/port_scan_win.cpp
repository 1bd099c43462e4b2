// The serial ports Windows reports: the names from the registry's list of
// serial ports, which every serial driver fills, and what each adapter is
// from the device manager's class of ports where it lists one.
#include "core/link/port_list.h"

#include <QHash>
#include <QRegularExpression>

#include <windows.h>
// After windows.h: defines GUID_DEVCLASS_PORTS here rather than needing it
// from a library.
#include <initguid.h>
#include <devguid.h>
#include <setupapi.h>

namespace kx51 {

namespace {

// The registry's values, up to this many characters each, as far as the
// first one that cannot be read.
constexpr DWORD ValueChars = 1000;

// The value names are the drivers' own ("\Device\Serial0"); the data is
// the port's name. Read in the registry's own order: QSettings would sort
// the names.
QStringList registryPortNames()
{
    QStringList names;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    for (DWORD index = 0;; ++index) {
        wchar_t valueName[ValueChars + 1] = {};
        wchar_t data[ValueChars + 1] = {};
        DWORD nameChars = ValueChars;
        DWORD dataBytes = ValueChars * sizeof(wchar_t);
        DWORD type = 0;
        if (::RegEnumValueW(key, index, valueName, &nameChars, nullptr, &type, reinterpret_cast<BYTE *>(data),
                            &dataBytes) != ERROR_SUCCESS)
            break;
        if (type != REG_SZ)
            continue;
        const QString name = QString::fromWCharArray(data, int(::wcsnlen(data, dataBytes / sizeof(wchar_t)))).toUpper();
        if (name.contains(QLatin1String("COM")))
            names << name;
    }
    ::RegCloseKey(key);
    return names;
}

QString deviceText(HDEVINFO set, SP_DEVINFO_DATA &device, DWORD property)
{
    wchar_t text[ValueChars + 1] = {};
    DWORD type = 0;
    if (!::SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type, reinterpret_cast<BYTE *>(text),
                                             ValueChars * sizeof(wchar_t), nullptr) ||
        (type != REG_SZ && type != REG_MULTI_SZ))
        return {};
    return QString::fromWCharArray(text).trimmed();
}

// The port name an adapter's driver gave it, from the device's own key.
QString portNameOf(HDEVINFO set, SP_DEVINFO_DATA &device)
{
    HKEY key = ::SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE)
        return {};
    wchar_t name[ValueChars + 1] = {};
    DWORD bytes = ValueChars * sizeof(wchar_t);
    DWORD type = 0;
    QString port;
    if (::RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE *>(name), &bytes) == ERROR_SUCCESS &&
        type == REG_SZ)
        port = QString::fromWCharArray(name, int(::wcsnlen(name, bytes / sizeof(wchar_t)))).toUpper();
    ::RegCloseKey(key);
    return port;
}

// What the device manager says of each port it lists, by port name.
QHash<QString, FoundPort> describedPorts()
{
    QHash<QString, FoundPort> described;
    HDEVINFO set = ::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE)
        return described;
    // USB adapters carry their maker's and product's numbers in their
    // hardware id: "USB\VID_1A86&PID_7523&REV_0264".
    static const QRegularExpression usbIds(QStringLiteral("VID_([0-9A-F]{4})&PID_([0-9A-F]{4})"),
                                           QRegularExpression::CaseInsensitiveOption);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; ::SetupDiEnumDeviceInfo(set, index, &device); ++index) {
        FoundPort p;
        p.device = portNameOf(set, device);
        if (p.device.isEmpty())
            continue;
        p.description = deviceText(set, device, SPDRP_FRIENDLYNAME);
        if (p.description.isEmpty())
            p.description = deviceText(set, device, SPDRP_DEVICEDESC);
        p.manufacturer = deviceText(set, device, SPDRP_MFG);
        const QRegularExpressionMatch ids = usbIds.match(deviceText(set, device, SPDRP_HARDWAREID));
        if (ids.hasMatch()) {
            p.vendorId = quint16(ids.captured(1).toUInt(nullptr, 16));
            p.productId = quint16(ids.captured(2).toUInt(nullptr, 16));
        }
        described.insert(p.device, p);
    }
    ::SetupDiDestroyDeviceInfoList(set);
    return described;
}

}  // namespace

QList<FoundPort> systemPorts()
{
    const QHash<QString, FoundPort> described = describedPorts();
    QList<FoundPort> found;
    for (const QString &name : registryPortNames()) {
        FoundPort p = described.value(name);
        p.device = name;
        found << p;
    }
    return found;
}

}  // namespace kx51
