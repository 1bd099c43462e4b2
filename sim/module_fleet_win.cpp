#include "sim/module_fleet.h"

#include <cstdio>

namespace kx51::sim {

// One process serving many modules needs an epoll loop; on Windows each
// module is a kx51-sim of its own.
int runModules(const SimOptions &)
{
    std::fputs("kx51-sim：--modules 只在 Linux 上提供；在 Windows 上请为每个模块各启动一个 kx51-sim\n", stderr);
    return 1;
}

}  // namespace kx51::sim
