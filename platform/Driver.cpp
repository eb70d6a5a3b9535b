/*
 * Holds the shared parts of the driver interface: looking up an alias setting, reading a cursor to
 * its end, and the default refusal of row filters.
 */
#include "platform/Driver.h"

#include "platform/Errors.h"
#include "platform/Text.h"

namespace tabscribe {

std::string TAliasDefinition::Key(const std::string& name, const std::string& fallback) const
{
    // The first match in file order wins, and a key present with an empty value returns that, not
    // the fallback.
    for (const auto& [key, value] : Keys)
        if (SameText(key, name))
            return value;
    return fallback;
}

void ReadEverything(TTableCursor& cursor)
{
    const size_t fieldCount = cursor.FieldDefs().size();
    // Results are dropped; only a thrown error matters.
    cursor.IndexDefs();
    cursor.RecordCount();
    for (cursor.First(); !cursor.Eof(); cursor.Next())
        for (size_t i = 0; i < fieldCount; ++i)
            cursor.Value(i);
}

std::unique_ptr<TTableCursor> TDatabaseDriver::OpenFilteredTable(const std::string& tableName,
                                                                 const std::string& condition)
{
    if (condition.empty())
        return OpenTable(tableName);
    throw EDatabaseError("Table '" + tableName + "': a row filter needs a source that speaks SQL (SQLite or ODBC)");
}

} // namespace tabscribe
