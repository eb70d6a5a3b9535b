#pragma once
// Helpers for the Paradox reader tests: opening sample tables, reading all
// records, copies of sample files to patch, and a small pxlib writer.

#include "platform/Driver.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tabscribe::test {

std::filesystem::path ParadoxSample(const std::string& relative);

using TRecord = std::vector<TFieldValue>;
std::vector<TRecord> ReadAllRecords(TTableCursor& cursor);
std::vector<TRecord> ReadAllRecords(const std::filesystem::path& dbFile, const std::string& defaultCodePage = {});

// Copies a sample's .DB (and every file of the same name) into dir.
std::filesystem::path CopySampleTable(const std::string& relativeDb, const TempDir& dir);

// Writes bytes into a file at offset (the file must be long enough).
void PatchFile(const std::filesystem::path& path, size_t offset, const std::string& bytes);
void TruncateFile(const std::filesystem::path& path, size_t size);
uint16_t ReadU16(const std::filesystem::path& path, size_t offset);

// Passes when text contains part; the failure shows both.
::testing::AssertionResult Contains(const std::string& text, const std::string& part);

TDateTime Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0);
TDateTime Time(int hour, int minute, int second, int ms = 0);

} // namespace tabscribe::test
