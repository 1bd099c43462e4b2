// The texts of every message box, with their buttons, icons and titles.
#pragma once

#include "shell/message_box.h"

namespace kx51::msg {

inline const QString WarningTitle = QStringLiteral("警告！");
inline const QString PortErrorTitle = QStringLiteral("端口错误");

// Leaving the program.
Message confirmExit();

// Connecting.
Message confirmModuleReady();
Message handshakeGaveUp();
Message portBusy();
Message noSuchPort();
Message portPermissionDenied(const QString &path);
Message portOpenFailed(const QString &systemText);
Message portLost(const QString &reason);
Message confirmReselectPort();

// Request arguments refused before sending.
Message passwordCharactersInvalid();
Message phoneNumberTooShort(QChar slotCode);
Message countIntervalInvalid();

}  // namespace kx51::msg
