// What the port doctor reads from a POSIX system: the user, the groups of
// this login, a device's group and mode.
#include "core/link/port_doctor.h"

#include <QFile>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kx51 {

SystemFacts SystemFacts::live()
{
    SystemFacts f;
    if (const passwd *pw = ::getpwuid(::geteuid()))
        f.userName = QString::fromLocal8Bit(pw->pw_name);
    f.loginGroups = [] {
        QList<uint> groups{uint(::getegid())};
        const int n = ::getgroups(0, nullptr);
        std::vector<gid_t> ids(std::max(n, 0));
        if (n > 0 && ::getgroups(n, ids.data()) == n) {
            for (gid_t g : ids)
                groups << uint(g);
        }
        return groups;
    };
    f.deviceGroup = [](const QString &path) -> std::optional<DeviceGroup> {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return std::nullopt;
        return DeviceGroup{uint(st.st_gid), (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP)};
    };
    return f;
}

}  // namespace kx51
