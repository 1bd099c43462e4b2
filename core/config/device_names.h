// Names Windows keeps for its devices in every folder: CON, PRN, AUX, NUL,
// COM1 to COM9 and LPT1 to LPT9 (with ¹²³ too), CONIN$ and CONOUT$,
// whatever follows their first dot and in any case. A file of such a name
// opens the device; no file the tool makes or reads may be one.
#pragma once

#include <QString>

namespace kx51 {

// `fileName` is one name, without its folder.
bool isWindowsDeviceName(const QString &fileName);

}  // namespace kx51
