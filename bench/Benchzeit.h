#pragma once
// Wall-clock timing shared by the benchmark programs.
#include <algorithm>
#include <chrono>
#include <vector>

namespace benchzeit {

using Uhrzeit = std::chrono::steady_clock;

// Seconds since `seit`.
inline double Sekunden(Uhrzeit::time_point seit)
{
    return std::chrono::duration<double>(Uhrzeit::now() - seit).count();
}

// The middle value of the measured times (the upper one of an even count); 0 for none.
inline double Median(std::vector<double> werte)
{
    if (werte.empty())
        return 0;
    std::nth_element(werte.begin(), werte.begin() + std::ptrdiff_t(werte.size() / 2), werte.end());
    return werte[werte.size() / 2];
}

}  // namespace benchzeit
