/*
 * Fills the benchmark's two legacy tables from one row rule. RowAt computes a row from its index
 * alone and both builders loop over the same indexes, so a given row has the same values in either
 * table. BalanceText feeds both formats, while DateText serves only dBase. The dBase table is
 * gathered in memory and written in one go; Paradox rows are appended one by one.
 */
#include "bench/BenchTables.h"

#include "demo/legacy/DbfBuilder.h"
#include "demo/legacy/ParadoxTableWriter.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

namespace tabscribe {

namespace {

// One row of the table, as plain values.
struct TBenchRow {
    int64_t Id;
    std::string Name;
    std::string City;
    int64_t BalanceCents;
    int Active; // 1 true, 0 false, -1 unknown
    int Year, Month, Day;
};

constexpr std::array<const char*, 8> kFirstNames = {"Ann", "Bob", "Chloe", "Dirk", "Eve", "Frank", "Gina", "Hugo"};
constexpr std::array<const char*, 6> kLastNames = {"O'Brien", "Miller", "D'Arcy", "Schmidt", "Young", "Lee"};
constexpr std::array<const char*, 7> kCities
    = {"Lisbon", "New York", "Hamburg", "Oslo", "Rio de Janeiro", "Cape Town", "Osaka"};

TBenchRow RowAt(int64_t index)
{
    // A multiplicative hash spreads the values without a random generator.
    const uint64_t mix = static_cast<uint64_t>(index + 1) * 0x9E3779B97F4A7C15ull;
    TBenchRow row;
    row.Id = index + 1;
    // Each column takes its own shift of mix, so the columns do not move in step. Index 0 gives
    // mix 0x9E3779B97F4A7C15: its remainder by 8 is 5, Frank, and that of mix >> 8 by 6 is 4,
    // Young, so the name becomes Frank Young "the 0th".
    row.Name = std::string(kFirstNames[mix % kFirstNames.size()]) + " " + kLastNames[(mix >> 8) % kLastNames.size()];
    if (index % 5 == 0)
        row.Name += " \"the " + std::to_string(index % 97) + "th\"";
    row.City = kCities[(mix >> 16) % kCities.size()];
    // The range is -50,000,000 to 149,999,999 cents, that is -500000.00 to 1499999.99, which fits
    // the 12 characters of the dBase field.
    row.BalanceCents = static_cast<int64_t>((mix >> 24) % 200'000'000) - 50'000'000;
    row.Active = index % 7 == 3 ? -1 : static_cast<int>((mix >> 40) & 1);
    row.Year = 1980 + static_cast<int>((mix >> 44) % 45);
    row.Month = 1 + static_cast<int>((mix >> 50) % 12);
    // Stopping at 28 keeps the day valid in every month, February included.
    row.Day = 1 + static_cast<int>((mix >> 54) % 28);
    return row;
}

std::string BalanceText(int64_t cents)
{
    const uint64_t magnitude = static_cast<uint64_t>(cents < 0 ? -cents : cents);
    char text[32];
    // The sign is printed apart from the number, since -5 / 100 is 0 and would lose it; this way
    // -5 cents gives -0.05.
    std::snprintf(text, sizeof text, "%s%llu.%02llu", cents < 0 ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 100), static_cast<unsigned long long>(magnitude % 100));
    return text;
}

std::string DateText(const TBenchRow& row)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", row.Year, row.Month, row.Day);
    return text;
}

} // namespace

void BuildBenchDbase(const std::filesystem::path& dbfFile, int64_t rowCount)
{
    dbf::TDbfBuilder table(0x03, 0x03); // dBase III, code page 1252
    table.Field("ID", 'N', 10)
        .Field("NAME", 'C', 40)
        .Field("CITY", 'C', 30)
        .Field("BALANCE", 'N', 12, 2)
        .Field("ACTIVE", 'L', 1)
        .Field("SINCE", 'D', 8);
    for (int64_t i = 0; i < rowCount; ++i) {
        const TBenchRow row = RowAt(i);
        const char* active = row.Active < 0 ? "?" : row.Active ? "T" : "F";
        // Values must follow the order in which the fields were declared above; numbers are
        // right-aligned to their field widths, 10 and 12.
        table.Record({dbf::Right(std::to_string(row.Id), 10), row.Name, row.City,
                      dbf::Right(BalanceText(row.BalanceCents), 12), active, DateText(row)});
    }
    std::ofstream out(dbfFile, std::ios::binary | std::ios::trunc);
    const std::string bytes = table.Bytes();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("Cannot write " + dbfFile.string());
}

void BuildBenchParadox(const std::filesystem::path& dbFile, int64_t rowCount)
{
    demo::TParadoxTableWriter table(dbFile,
                                    {{"Id", pxfLong, 4, 0},
                                     {"Name", pxfAlpha, 40, 0},
                                     {"City", pxfAlpha, 30, 0},
                                     {"Balance", pxfBCD, 17, 2},
                                     {"Active", pxfLogical, 1, 0},
                                     {"Since", pxfDate, 4, 0}},
                                    0);
    for (int64_t i = 0; i < rowCount; ++i) {
        const TBenchRow row = RowAt(i);
        demo::TParadoxRecord record = table.NewRecord();
        // The key is narrowed to int, so rowCount has to stay within the range of int.
        record.Long("Id", static_cast<int>(row.Id))
            .Alpha("Name", row.Name)
            .Alpha("City", row.City)
            .Bcd("Balance", BalanceText(row.BalanceCents))
            .Date("Since", row.Year, row.Month, row.Day);
        // Unknown rows set no Active value at all, where the dBase table gets a question mark.
        if (row.Active >= 0)
            record.Logical("Active", row.Active == 1);
        table.Append(record);
    }
    table.Close();
}

} // namespace tabscribe
