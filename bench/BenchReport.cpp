/*
 * Turns the measured runs of a benchmark into a text report with fixed-width columns.
 * PrintBenchReport writes a heading, has PrintSource write a speed table, ratios and a memory
 * table for each source, and ends with the skipped ones. Times are reduced to medians and memory
 * to the highest peak, so one slow run hardly moves a figure while one large run does. Missing
 * measurements come out as 0 or a dash.
 */
#include "bench/BenchReport.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace tabscribe {

namespace {

// Takes its own copy because sorting reorders the values. An even count gives the mean of the two
// middle ones: 3, 1, 10, 2 sorts to 1, 2, 3, 10 and yields 2.5.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Only ever adds blanks: text as wide as the column or wider comes back whole, so a long name
// shifts its line rather than being cut.
std::string Padded(const std::string& text, size_t width, bool left = false)
{
    if (text.size() >= width)
        return text;
    const std::string blanks(width - text.size(), ' ');
    return left ? text + blanks : blanks + text;
}

// Divides by the median wall time. The result is 0 when there are no runs, which Ratio turns into
// a dash when it is the denominator.
double RowsPerSecond(int64_t rows, const std::vector<TChildMeasure>& runs)
{
    const double seconds = MedianWallSeconds(runs);
    return seconds > 0 ? static_cast<double>(rows) / seconds : 0;
}

std::string MiB(double bytes)
{
    return Fixed(bytes / (1024.0 * 1024.0), 1) + " MiB";
}

std::string RunList(const std::vector<TChildMeasure>& runs)
{
    std::string text;
    for (const auto& run : runs) {
        if (!text.empty())
            text += ' ';
        text += Fixed(run.WallSeconds, 3);
    }
    return text;
}

void PrintSpeedLine(std::ostream& out, const TProgramRuns& program, int64_t rows)
{
    // The widths 18, 10, 13, 10 and 13 must match the header in PrintSource, or the columns drift
    // apart. The cast drops the fraction of rows per second.
    out << "  " << Padded(program.Name, 18, true) << Padded(Fixed(MedianWallSeconds(program.Large), 3), 10)
        << Padded(GroupedNumber(static_cast<int64_t>(RowsPerSecond(rows, program.Large))), 13)
        << Padded(Fixed(MedianCpuSeconds(program.Large), 3), 10)
        << Padded(MiB(static_cast<double>(program.OutputBytes)), 13) << "   runs: " << RunList(program.Large) << "\n";
}

void PrintMemoryLine(std::ostream& out, const TProgramRuns& program)
{
    // Peaks are in KiB while MiB takes bytes, hence the factor 1024. Peaks of 20480 and 30720 KiB
    // print as 20.0 MiB, 30.0 MiB and 1.50x.
    const long small = PeakRssKiB(program.Small), large = PeakRssKiB(program.Large);
    out << "  " << Padded(program.Name, 18, true) << Padded(MiB(small * 1024.0), 16) << Padded(MiB(large * 1024.0), 16)
        << Padded(small > 0 ? Fixed(static_cast<double>(large) / static_cast<double>(small), 2) + "x" : "-", 10)
        << "\n";
}

std::string Ratio(double numerator, double denominator)
{
    return denominator > 0 ? Fixed(numerator / denominator, 2) + "x" : "-";
}

void PrintSource(std::ostream& out, const TBenchResult& result, const TSourceResult& source)
{
    const bool hasPeer = !source.Peer.Name.empty();
    out << "\n"
        << source.Title << " (" << MiB(static_cast<double>(source.SourceBytes)) << ", built in "
        << Fixed(source.BuildSeconds, 2) << " s), " << GroupedNumber(result.Rows) << " rows\n\n";
    out << "  " << Padded("program", 18, true) << Padded("wall s", 10) << Padded("rows/s", 13) << Padded("CPU s", 10)
        << Padded("script", 13) << "\n";
    const bool hasFloor = !source.Floor.Name.empty();
    PrintSpeedLine(out, source.Tabscribe, result.Rows);
    if (hasPeer)
        PrintSpeedLine(out, source.Peer, result.Rows);
    if (hasFloor)
        PrintSpeedLine(out, source.Floor, result.Rows);
    // In the peer ratios below, more than 1.00x favours tabscribe-cli: it is the numerator for
    // rows/s and the denominator for CPU time. A peer's 2 s against 1 s here prints 2.00x.
    const double rows = RowsPerSecond(result.Rows, source.Tabscribe.Large);
    const double cpu = MedianCpuSeconds(source.Tabscribe.Large);
    if (hasPeer) {
        out << "\n  rows/s ratio tabscribe-cli / " << source.Peer.Name << ": "
            << Ratio(rows, RowsPerSecond(result.Rows, source.Peer.Large)) << "\n";
        out << "  CPU-time ratio " << source.Peer.Name
            << " / tabscribe-cli: " << Ratio(MedianCpuSeconds(source.Peer.Large), cpu) << "\n";
        // Here tabscribe-cli is the numerator, so 1.30x means 30 percent more CPU time than the
        // bare fetch.
        if (hasFloor)
            out << "  CPU-time ratio tabscribe-cli / " << source.Floor.Name << " (only fetching its rows): "
                << Ratio(cpu, MedianCpuSeconds(source.Floor.Large)) << "\n";
    } else if (source.CompareWithSource >= 0) {
        // A negative index means no comparison; any other must be a valid position in
        // result.Sources, since operator[] does not check it.
        const TSourceResult& other = result.Sources[static_cast<size_t>(source.CompareWithSource)];
        const bool paired = !source.Compared.empty();
        // Runs from the same rounds take precedence over the other source's own runs, which were
        // not interleaved with these.
        const std::vector<TChildMeasure>& against = paired ? source.Compared : other.Tabscribe.Large;
        if (paired) // the second line: the other source, timed in the same rounds as this one
            out << "  " << Padded("tabscribe-cli", 18, true) << Padded(Fixed(MedianWallSeconds(against), 3), 10)
                << Padded(GroupedNumber(static_cast<int64_t>(RowsPerSecond(result.Rows, against))), 13)
                << Padded(Fixed(MedianCpuSeconds(against), 3), 10) << Padded("", 13) << "   runs: " << RunList(against)
                << "\n  (the second line: the " << other.Title << ", in the same rounds)\n";
        out << "\n  rows/s ratio against the " << other.Title << (paired ? " (same rounds)" : "") << ": "
            << Ratio(rows, RowsPerSecond(result.Rows, against)) << "\n";
        out << "  CPU-time ratio " << other.Title << " / this: " << Ratio(MedianCpuSeconds(against), cpu) << "\n";
    }
    out << "\n  " << Padded("peak memory", 18, true) << Padded(GroupedNumber(result.SmallRows) + " rows", 16)
        << Padded(GroupedNumber(result.Rows) + " rows", 16) << Padded("growth", 10) << "\n";
    PrintMemoryLine(out, source.Tabscribe);
    if (hasPeer)
        PrintMemoryLine(out, source.Peer);
    if (hasFloor)
        PrintMemoryLine(out, source.Floor);
}

} // namespace

double MedianWallSeconds(const std::vector<TChildMeasure>& runs)
{
    std::vector<double> values;
    for (const auto& run : runs)
        values.push_back(run.WallSeconds);
    return Median(values);
}

double MedianCpuSeconds(const std::vector<TChildMeasure>& runs)
{
    std::vector<double> values;
    for (const auto& run : runs)
        values.push_back(run.CpuSeconds);
    return Median(values);
}

long PeakRssKiB(const std::vector<TChildMeasure>& runs)
{
    // Starting at 0 makes an empty list give 0, and PrintMemoryLine then shows a dash for growth.
    long peak = 0;
    for (const auto& run : runs)
        peak = std::max(peak, run.MaxRssKiB);
    return peak;
}

std::string GroupedNumber(int64_t value)
{
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string text = value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three. For 1234567 that
        // is at i = 1 with six left and at i = 4 with three left; i > 0 keeps 123456 from starting
        // with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

void PrintBenchReport(std::ostream& out, const TBenchResult& result)
{
    size_t runs = 0;
    if (!result.Sources.empty())
        runs = result.Sources.front().Tabscribe.Large.size();
    out << "\nData export, medians of " << runs << " alternating runs each; " << result.Cores << " cores, load average "
        << Fixed(result.LoadAverage, 1) << " after the timed runs\n";
    // A load above the core count means work was queuing, which lengthens wall time more than CPU
    // time.
    if (result.LoadAverage > result.Cores)
        out << "note: the machine was busy while measuring: wall times are unreliable, the CPU-time ratios "
               "less so\n";
    for (const TSourceResult& source : result.Sources)
        PrintSource(out, result, source);
    for (const std::string& skipped : result.Skipped)
        out << "\n" << skipped << "\n";
    out << "\n";
}

} // namespace tabscribe
