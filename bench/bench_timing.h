#pragma once
// Timing helpers shared by the benchmarks that compare cases in one run.

#include <algorithm>
#include <ctime>
#include <vector>

namespace BenchTiming {

// CPU time of this thread: the time other processes take on a shared machine is left out.
inline double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

} // namespace BenchTiming
