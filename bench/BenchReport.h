#pragma once
// What the benchmark prints: for each source, medians of the timed runs,
// rows per second against the source's peer, the CPU-time ratio, and the
// peak memory at two row counts.

#include "bench/ChildProcess.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace tabscribe {

// The measured runs of one program.
struct TProgramRuns {
    std::string Name;
    std::vector<TChildMeasure> Large; // timed runs on the large source
    std::vector<TChildMeasure> Small; // runs on the small source (memory only)
    uint64_t OutputBytes = 0;         // the large script's size
};

// One source (a SQLite database, a dBase table, a Paradox table): tabscribe-cli
// on it and, when there is one, a peer program on the same file.
struct TSourceResult {
    std::string Title; // "dBase III table, 6 columns"
    uint64_t SourceBytes = 0;
    double BuildSeconds = 0;
    TProgramRuns Tabscribe;
    TProgramRuns Peer; // Name empty: no peer program
    // A program that only fetches the source's rows through the same
    // driver (ODBC): the floor of tabscribe-cli's reading. Name empty: none.
    TProgramRuns Floor;
    // A source without a peer program is compared with another source's
    // tabscribe-cli rows per second (Paradox against dBase): its index here.
    int CompareWithSource = -1;
    // tabscribe-cli on that source's large table, timed in the same rounds
    // as this one, alternating; empty when it was not measured in this run.
    std::vector<TChildMeasure> Compared;
};

struct TBenchResult {
    int64_t Rows = 0;
    int64_t SmallRows = 0;
    double LoadAverage = 0; // one-minute load average after the timed runs
    int Cores = 1;
    std::vector<TSourceResult> Sources;
    std::vector<std::string> Skipped; // "<source>: skipped, <why>"
};

double MedianWallSeconds(const std::vector<TChildMeasure>& runs);
double MedianCpuSeconds(const std::vector<TChildMeasure>& runs);
long PeakRssKiB(const std::vector<TChildMeasure>& runs);
// 1234567 -> "1,234,567"
std::string GroupedNumber(int64_t value);

void PrintBenchReport(std::ostream& out, const TBenchResult& result);

} // namespace tabscribe
