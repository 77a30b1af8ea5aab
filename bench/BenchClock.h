// The clock the benchmark programs time their phases with.
#pragma once

#include <chrono>

namespace bench {

using Clock = std::chrono::steady_clock;

// Milliseconds from start to now.
inline double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace bench
