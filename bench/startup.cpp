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
    double seconds = -1;
    long peakKiB = 0;
};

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
    return {clock.nsecsElapsed() / 1e9, usage.ru_maxrss};
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

}  // namespace

bool startupRuns(int runs)
{
    QList<double> tool, bare;
    long toolPeak = 0, barePeak = 0;
    for (int k = 0; k < runs; ++k) {
        const Start b = runToFirstPaint(KX51_BARE_WINDOW, nullptr);
        const Start t = runToFirstPaint(KX51_TOOL, "--exit-when-shown");
        if (b.seconds < 0 || t.seconds < 0) {
            std::printf("startup run %d: a program did not run to its first paint\n", k + 1);
            return false;
        }
        std::printf("startup run %d: tool %.3f s %ld KiB, bare window %.3f s %ld KiB\n", k + 1, t.seconds,
                    t.peakKiB, b.seconds, b.peakKiB);
        tool << t.seconds;
        bare << b.seconds;
        toolPeak = std::max(toolPeak, t.peakKiB);
        barePeak = std::max(barePeak, b.peakKiB);
    }
    std::printf("peak memory: tool %ld KiB, bare window %ld KiB (%.2f)\n", toolPeak, barePeak,
                double(toolPeak) / double(barePeak));
    std::printf("ratio %.4f\n", median(tool) / median(bare));
    std::fflush(stdout);
    return true;
}

}  // namespace kx51::bench
