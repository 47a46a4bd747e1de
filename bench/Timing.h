// How the benchmarks time what they compare.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

// The steady clock never runs backwards, so a system time change cannot distort the result.
template <typename TFunction> double SecondsOf(TFunction function)
{
    const auto start = std::chrono::steady_clock::now();
    function();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy; samples must not be empty. {4, 1, 2, 3} gives 2.5.
inline double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const std::size_t middle = samples.size() / 2;
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}
