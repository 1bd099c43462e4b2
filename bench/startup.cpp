/*
 * Times how long each of three programs takes from spawn to a successful exit, and measures its
 * CPU time and peak resident memory, then prints medians and ratios between them. startupRuns
 * spawns each program once without counting it, then runs them in turn for each round and appends
 * every Start to that program's Series. printAgainst and the closing lines reduce each Series to
 * medians.
 */
#include "startup.h"

#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// Passed to posix_spawn so that each child inherits this process's environment.
extern char **environ;

namespace kx51::bench {

namespace {

struct Start {
    double seconds = -1;     // wall time, spawn to exit
    double cpuSeconds = -1;  // user and system time of the process
    long peakKiB = 0;
};

double seconds(const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// The wall clock starts before the spawn and stops after wait4, so it covers the whole life of the
// child. A null option simply ends argv early. A default Start, whose seconds stay -1, reports a
// failed spawn, a failed wait, a signal or a non-zero exit.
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
    // wait4 blocks and fills usage with this child's resource use alone.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    // peakKiB takes ru_maxrss exactly as the kernel reports it.
    return {clock.nsecsElapsed() / 1e9, seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss};
}

// Takes the list by value, so sorting leaves the caller's Series untouched.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    // With an even count this picks the upper of the two middle values: [1, 2, 3, 4] gives 3. An
    // empty list gives 0.
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

}  // namespace

namespace {

struct Series {
    const char *name;
    const char *program;
    const char *option;
    QList<double> seconds, cpu, peak;
};

// Each ratio in brackets is a's median over b's.
void printAgainst(const Series &a, const Series &b)
{
    std::printf("%s against %s: CPU %.4f s against %.4f s (%.3f), peak memory %.0f KiB against %.0f KiB (%.3f), "
                "wall time %.4f s against %.4f s (%.3f)\n",
                a.name, b.name, median(a.cpu), median(b.cpu), median(a.cpu) / median(b.cpu), median(a.peak),
                median(b.peak), median(a.peak) / median(b.peak), median(a.seconds), median(b.seconds),
                median(a.seconds) / median(b.seconds));
}

}  // namespace

bool startupRuns(int runs)
{
    Series bare{"the bare window", KX51_BARE_WINDOW, nullptr, {}, {}, {}};
    Series controls{"its controls by Qt alone", KX51_BARE_WINDOW, "--port-window", {}, {}, {}};
    Series tool{"the tool", KX51_TOOL, "--exit-when-shown", {}, {}, {}};
    // Holds pointers so that the loops below fill each Series in place.
    const std::initializer_list<Series *> all{&bare, &controls, &tool};
    // One round first, not counted: the programs' files into the page cache.
    for (const Series *s : all)
        runToFirstPaint(s->program, s->option);
    for (int k = 0; k < runs; ++k) {
        std::printf("startup run %d:", k + 1);
        for (Series *s : all) {
            const Start r = runToFirstPaint(s->program, s->option);
            // One failed run stops everything, and no medians are printed.
            if (r.seconds < 0) {
                std::printf("\n%s did not run to its first paint\n", s->name);
                return false;
            }
            std::printf(" %s %.4f s (CPU %.4f s) %ld KiB;", s->name, r.seconds, r.cpuSeconds, r.peakKiB);
            s->seconds << r.seconds;
            s->cpu << r.cpuSeconds;
            s->peak << double(r.peakKiB);
        }
        std::printf("\n");
    }
    printAgainst(tool, bare);
    printAgainst(controls, bare);
    printAgainst(tool, controls);
    std::printf("memory ratio %.4f\n", median(tool.peak) / median(controls.peak));
    std::printf("ratio %.4f\n", median(tool.cpu) / median(controls.cpu));
    std::fflush(stdout);
    return true;
}

}  // namespace kx51::bench
