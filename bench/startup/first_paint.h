#pragma once
// The end of a start-up program: once its first paint has finished, it tells bench_startup the
// CPU time spent so far and ends at once, so that neither a timer nor an instruction count takes
// in anything after the first paint (teardown included). The start that fills a later start's
// folders stays BENCH_STARTUP_STAY_MS after its report, so that what a program writes once its
// first frame is out (the login page's background) is written in full.

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace FirstPaint {

inline long long nanoseconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Call from the first paint event: the report goes out once that paint has been flushed.
inline void reached()
{
    static bool seen = false;
    if (seen)
        return;
    seen = true;
    QTimer::singleShot(0, qApp, [] {
        std::printf("first-paint %lld %lld\n", nanoseconds(CLOCK_THREAD_CPUTIME_ID),
                    nanoseconds(CLOCK_PROCESS_CPUTIME_ID));
        std::fflush(stdout);
        const int stay = qEnvironmentVariableIntValue("BENCH_STARTUP_STAY_MS");
        if (stay <= 0)
            std::_Exit(0);
        QTimer::singleShot(stay, qApp, [] { std::_Exit(0); });
    });
}

} // namespace FirstPaint
