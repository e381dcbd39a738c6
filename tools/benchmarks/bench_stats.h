#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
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
