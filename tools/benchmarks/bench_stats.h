#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// Figures over repeated runs for the benchmark programs.
namespace bench
{

// The middle value (the mean of the two middle ones for an even count); 0
// for no values.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

inline double Mean(const std::vector<double>& values)
{
    if (values.empty())
        return 0.0;
    double sum = 0.0;
    for (double v : values)
        sum += v;
    return sum / static_cast<double>(values.size());
}

struct Timing
{
    double median = 0.0;
    double mean = 0.0;
};

inline Timing Summarise(const std::vector<double>& samples)
{
    return Timing{Median(samples), Mean(samples)};
}

using Clock = std::chrono::steady_clock;

// The wall time since `start`, in milliseconds.
inline double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The wall time since `start`, in seconds.
inline double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The steady clock's reading in seconds.
inline double WallSeconds()
{
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// The resident memory of the process in MB (VmRSS).
inline double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0.0;
}

// Ends a figure's line, with its goal where it has one (above 0).
inline void EndWithGoal(double goal)
{
    if (goal > 0.0)
        std::printf("  (goal: at most %.0f ms)", goal);
    std::printf("\n");
}

// A line of the front end benchmarks: the median and best of the samples,
// in milliseconds, and the goal where there is one.
inline void ReportBest(const char* what, const std::vector<double>& samples, double goal)
{
    std::printf("%-58s median %8.2f ms  best %8.2f ms", what, Median(samples),
                *std::min_element(samples.begin(), samples.end()));
    EndWithGoal(goal);
}

// The best of `runs` timings of `action`, in seconds.
inline double Best(int runs, const std::function<void()>& action)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        action();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace bench
