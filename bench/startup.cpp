#include "startup.h"

#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace kx51::bench {

namespace {

struct Start {
    double seconds = -1;     // wall time, spawn to exit
    double cpuSeconds = -1;  // user and system time of the process
    long peakKiB = 0;
};

double seconds(const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

Start runToFirstPaint(const char *program, const char *option)
{
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    char *const argv[] = {const_cast<char *>(program), const_cast<char *>(option), nullptr};
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return {};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return {clock.nsecsElapsed() / 1e9, seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss};
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

}  // namespace

bool startupRuns(int runs)
{
    // One pair first, not counted: the programs' files into the page cache.
    runToFirstPaint(KX51_BARE_WINDOW, nullptr);
    runToFirstPaint(KX51_TOOL, "--exit-when-shown");
    QList<double> tool, bare, toolCpu, bareCpu, toolPeak, barePeak;
    for (int k = 0; k < runs; ++k) {
        const Start b = runToFirstPaint(KX51_BARE_WINDOW, nullptr);
        const Start t = runToFirstPaint(KX51_TOOL, "--exit-when-shown");
        if (b.seconds < 0 || t.seconds < 0) {
            std::printf("startup run %d: a program did not run to its first paint\n", k + 1);
            return false;
        }
        std::printf("startup run %d: tool %.4f s (CPU %.4f s) %ld KiB, bare window %.4f s (CPU %.4f s) %ld KiB\n",
                    k + 1, t.seconds, t.cpuSeconds, t.peakKiB, b.seconds, b.cpuSeconds, b.peakKiB);
        tool << t.seconds;
        bare << b.seconds;
        toolCpu << t.cpuSeconds;
        bareCpu << b.cpuSeconds;
        toolPeak << double(t.peakKiB);
        barePeak << double(b.peakKiB);
    }
    std::printf("wall time: tool %.4f s, bare window %.4f s (%.3f)\n", median(tool), median(bare),
                median(tool) / median(bare));
    std::printf("peak memory: tool %.0f KiB, bare window %.0f KiB (%.3f)\n", median(toolPeak), median(barePeak),
                median(toolPeak) / median(barePeak));
    std::printf("ratio %.4f\n", median(toolCpu) / median(bareCpu));
    std::fflush(stdout);
    return true;
}

}  // namespace kx51::bench
