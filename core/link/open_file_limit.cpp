#include "core/link/open_file_limit.h"

#ifndef KX51_WIN32
#include <sys/resource.h>
#endif

namespace kx51 {

qint64 raiseOpenFileLimit()
{
#ifdef KX51_WIN32
    return -1;
#else
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // Refused (an unlimited hard limit some systems will not grant):
        // the soft limit stays.
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? -1 : qint64(limit.rlim_cur);
#endif
}

}  // namespace kx51
