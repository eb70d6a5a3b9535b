/*
 * Reads a table forward once and notes, for each requested field, the number of the first record
 * where it is NULL or unreadable. One counter of fields still unfound ends the read early. Source
 * failures become answers instead of errors, while other exceptions pass through to the caller.
 */
#include "export/NullScan.h"

#include "export/ErrorPolicy.h"
#include "export/Progress.h"
#include "session/Table.h"

#include <algorithm>

namespace tabscribe {

namespace {

constexpr int64_t RecordsPerMessage = 65536;

bool HoldsNull(const TTable& table, size_t field)
{
    try {
        return table.Field(field).IsNull();
    } catch (const std::exception& failure) {
        // Under an error policy that goes on, such a value is written as NULL
        // or its record left out: either way the column must take NULL.
        if (!IsSourceFailure(failure))
            throw;
        return true;
    }
}

} // namespace

std::vector<int64_t> FirstNullRecords(TTable& table, const std::vector<size_t>& fields, TProgress& progress)
{
    // 0 doubles as "not found yet", which works because record numbers start at 1.
    std::vector<int64_t> found(fields.size(), 0);
    size_t left = fields.size();
    const std::string message = "Processing " + table.TableName() + ": looking for NULL in indexed fields...";
    try {
        // The read moves the table's own cursor and leaves it where it stopped, so a caller must
        // position the table again before using it.
        for (table.First(); left > 0 && !table.Eof(); table.Next()) {
            const int64_t record = table.RecordNumber();
            // True for records 1, 65537, 131073 and so on, so even a short table shows the message
            // once.
            if (record % RecordsPerMessage == 1)
                progress.SetMessage(message);
            for (size_t i = 0; i < fields.size(); ++i) {
                if (found[i] == 0 && HoldsNull(table, fields[i])) {
                    found[i] = record;
                    --left;
                }
            }
        }
    } catch (const std::exception& failure) {
        if (!IsSourceFailure(failure))
            throw;
        // Reached when moving to a record fails, not when one field does, since HoldsNull deals
        // with those. The floor of 1 keeps the result from reading as "no NULL" when the failure
        // comes before the first record.
        const int64_t record = std::max<int64_t>(table.RecordNumber(), 1);
        for (int64_t& at : found)
            if (at == 0)
                at = record;
    }
    return found;
}

} // namespace tabscribe
