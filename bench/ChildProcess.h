#pragma once
// Running one program as a child process and measuring it: wall-clock
// time, CPU time and peak resident memory (from wait4's resource usage).

#include <string>
#include <vector>

namespace tabscribe {

struct TChildMeasure {
    double WallSeconds = 0;
    double CpuSeconds = 0; // user + system
    long MaxRssKiB = 0;
};

// Runs argv[0] (searched on PATH when it has no slash) with the arguments,
// standard output sent to the file (replaced), standard error shared.
// Throws std::runtime_error when the program cannot start or exits non-zero.
TChildMeasure RunMeasured(const std::vector<std::string>& argv, const std::string& stdoutFile);

} // namespace tabscribe
