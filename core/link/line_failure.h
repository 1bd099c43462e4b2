// Why a line did not open, whatever kind of line it is: one type for a
// serial port and a network line alike, told to the user by
// text::openFailure (line_failure_text.h).
#pragma once

#include <QMetaType>
#include <QString>

namespace kx51 {

struct LineFailure {
    enum Kind : quint8 {
        None,
        // A serial port
        Busy,              // held by another program
        NoSuchPort,
        PermissionDenied,  // the user may not open the device
        NotASerialPort,    // a file, a folder or a device that is no terminal
        // A line through a serial device server
        NameNotFound,        // the host name does not resolve
        Refused,             // nothing listens on that port
        TimedOut,            // no answer to the connection in time
        ClosedByServer,      // accepted, then closed (another client holds the port)
        SettingsRefused,     // the server refused or changed the line settings
        SettingsUnanswered,  // connected, but no answer to the settings in time
        TelnetOnRawLine,     // tcp:// to a port that speaks Telnet (rfc2217:// is meant)
        // Either
        Other,
    };

    Kind kind = None;
    QString detail;    // the system's own text, the server's words or what it refused
    int waitedMs = 0;  // TimedOut, SettingsUnanswered: how long the open waited

    bool ok() const { return kind == None; }
};

}  // namespace kx51

Q_DECLARE_METATYPE(kx51::LineFailure)
