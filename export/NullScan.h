#pragma once
// A read through a table's records that finds, for each of some fields,
// the first record in which it holds NULL: the structure block declares no
// field NOT NULL that its own data section would break.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tabscribe {

class TProgress;
class TTable;

// For each field index, the number (from 1) of the first record in which
// the field holds NULL or a value that cannot be read, or 0 when every
// record holds a value. A record that cannot be read counts as NULL for
// every field not yet found, and ends the read. Stops as soon as every
// field has been found. Shows the table's name as the progress message now
// and then, so that a long read can be cancelled.
std::vector<int64_t> FirstNullRecords(TTable& table, const std::vector<size_t>& fields, TProgress& progress);

} // namespace tabscribe
