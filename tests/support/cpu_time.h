// CPU time this process has used, to show that something does not spin.
#pragma once

#include <sys/resource.h>

namespace kx51::test {

inline double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace kx51::test
