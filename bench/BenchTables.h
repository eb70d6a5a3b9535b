#pragma once
// The benchmark's legacy tables: one table of six columns (whole-number key,
// a name with quotes, a city, a balance with two decimals, an active flag
// that is unknown in some rows, a date), written as a dBase III table with
// the project's dBase writer and as a Paradox table with the demo's pxlib
// writer. Rows come from a fixed rule, so every run writes the same bytes.

#include <cstdint>
#include <filesystem>

namespace tabscribe {

// Writes NAME.DBF (code page 1252). Throws std::runtime_error when the file
// cannot be written.
void BuildBenchDbase(const std::filesystem::path& dbfFile, int64_t rowCount);
// Writes NAME.DB (Paradox 7, code page 1252).
void BuildBenchParadox(const std::filesystem::path& dbFile, int64_t rowCount);

} // namespace tabscribe
