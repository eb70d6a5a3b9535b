#pragma once
// The benchmark database: one table of eight mixed columns (integer key,
// two strings with quotes, a float, a boolean, a date, a timestamp and a
// memo in a third of the rows), filled from a fixed seed so that every run
// writes the same rows. The table is named "records".

#include <cstdint>
#include <string>

namespace tabscribe {

// Creates (or replaces) the database file with the given number of rows.
// Throws std::runtime_error naming the file when SQLite refuses.
void BuildBenchDatabase(const std::string& fileName, int64_t rowCount);

} // namespace tabscribe
