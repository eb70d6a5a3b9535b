#pragma once
// The counters of the auto-increment columns a script creates: the
// structure section names each such column, the data section notes the
// largest key it writes to it, and after the data one statement per column
// makes the target's next key the source's stored next key or the largest
// written plus one, whichever is higher, so that the first new record gets
// a fresh key.

#include "export/Dialect.h"
#include "export/ScriptWriter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tabscribe {

struct TKeyCounter {
    std::string RawTable; // the source's table name
    std::string Table;    // the table's name in the script, TABLE_APPEND included
    std::string Field;    // the column's name in the script
    size_t FieldIndex = 0;
    int64_t StoredNext = 0; // the source's stored next key; 0: none
    bool Written = false;   // a key was written to the column
    int64_t Largest = 0;    // the largest key written

    // Notes one key as the data section writes it: the literal of a whole
    // number; any other text is passed over.
    void NoteLiteral(std::string_view literal);
    // The target's next key, or 0 when neither the source nor the data
    // gives one above 1.
    int64_t NextKey() const;
};

class TKeyCounters {
public:
    void Add(TKeyCounter counter) { FCounters.push_back(std::move(counter)); }
    // The counter of a source table, or nullptr.
    TKeyCounter* Find(const std::string& rawTable);
    bool Empty() const { return FCounters.empty(); }
    const std::vector<TKeyCounter>& Counters() const { return FCounters; }

private:
    std::vector<TKeyCounter> FCounters;
};

// Under a heading comment, one statement (AUTOINC_RESTART) per counter with
// a next key; nothing when the dialect has no such statement. Returns
// whether it wrote AFTER_DATA.
bool WriteKeyCounters(TScriptWriter& script, const TDialect& dialect, const TKeyCounters& counters);

// A statement template with %TABLE% (and %TABLENAME%, its name as a string
// literal) filled in: what AUTOINC_INSERT_BEGIN and _END become.
std::string TableStatement(const TDialect& dialect, const std::string& statement, const std::string& table);

} // namespace tabscribe
