#pragma once
// The mean time of one run of the work, over the given number of runs.
#include <chrono>

template <typename Work>
double SecondsPerRun(Work&& work, int count)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / count;
}
