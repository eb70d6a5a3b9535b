#pragma once
// What the benchmark prints: medians of the timed runs, rows per second,
// the ratio of the two programs and their peak memory at two row counts.

#include "bench/ChildProcess.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace tabscribe {

// The measured runs of one program.
struct TProgramRuns {
    std::string Name;
    std::vector<TChildMeasure> Large;  // timed runs on the large database
    std::vector<TChildMeasure> Small;  // runs on the small database (memory only)
    uint64_t OutputBytes = 0;          // the large script's size
    int64_t InsertCount = 0;           // INSERT statements in the large script
};

struct TBenchResult {
    int64_t Rows = 0;
    int64_t SmallRows = 0;
    double BuildSeconds = 0;
    uint64_t DatabaseBytes = 0;
    double LoadAverage = 0; // one-minute load average after the timed runs
    int Cores = 1;
    TProgramRuns Tabscribe;
    TProgramRuns Sqlite;
};

double MedianWallSeconds(const std::vector<TChildMeasure>& runs);
double MedianCpuSeconds(const std::vector<TChildMeasure>& runs);
long PeakRssKiB(const std::vector<TChildMeasure>& runs);
// 1234567 -> "1,234,567"
std::string GroupedNumber(int64_t value);

void PrintBenchReport(std::ostream& out, const TBenchResult& result);

} // namespace tabscribe
