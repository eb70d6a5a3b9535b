#pragma once
// The seam between the source database interface and the drivers that read
// real databases (SQLite files, Paradox/dBase folders, ODBC data sources).
// A driver lists tables and opens one table at a time as a cursor.

#include "platform/FieldType.h"
#include "platform/FieldValue.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tabscribe {

// A default the source declares for a field: a constant, the current date
// or time, or an expression that is only named.
struct TFieldDefault {
    enum class TKind { None, Constant, CurrentDate, CurrentTime, CurrentTimestamp, Expression };
    TKind Kind = TKind::None;
    TFieldValue Value{}; // Kind Constant: the constant, a value of the field's type
    std::string Text{};  // Kind Expression: the source's text, for a comment
};

struct TFieldDef {
    std::string Name;
    TFieldType DataType = ftUnknown;
    int Size = 0; // 0 .. 65535
    int Precision = 0;
    // What the source says of the field beyond its type; a source that has
    // no such thing leaves the default.
    bool Required = false;      // the source refuses NULL in it (NOT NULL, Access Required)
    bool AutoIncrement = false; // a record that leaves it out gets the next key (ftAutoInc is one too)
    int64_t NextValue = 0;      // the stored next key of an auto-increment field; 0: none stored
    TFieldDefault Default{};    // the value a record that leaves the field out gets
    TFieldValue MinValue{};     // the lowest value the source accepts (Paradox validity check); null: none
    TFieldValue MaxValue{};     // the highest; null: none
    std::string Description{};  // what the source says the field holds (Access Description, ODBC REMARKS); UTF-8
};

// An auto-increment field: ftAutoInc, or one whose source gives it keys
// (SQLite's INTEGER PRIMARY KEY).
inline bool IsAutoIncrement(const TFieldDef& def)
{
    return def.AutoIncrement || def.DataType == ftAutoInc;
}

struct TIndexDef {
    std::string Name;
    std::string Fields; // field names joined by ";"; empty for an expression index
    TIndexOptions Options = 0;
    // Why an index the script cannot create is left out, said in a comment
    // of the script; empty: left out without a word.
    std::string LeftOut = {};
};

// What a foreign key asks of the target when its parent record is deleted
// or its key changed.
enum class TKeyRule { NoAction, Restrict, Cascade, SetNull, SetDefault };

// A foreign key of a table: its fields hold the key of a record of the
// parent table, whose fields (its primary key or a unique key) the key names
// in the same order.
struct TForeignKeyDef {
    std::string Name; // the source's name; empty when the source gives none
    std::vector<std::string> Fields;
    std::string ParentTable;
    std::vector<std::string> ParentFields;
    TKeyRule OnDelete = TKeyRule::NoAction;
    TKeyRule OnUpdate = TKeyRule::NoAction;
    // Why the script cannot add the key although the source has it (records
    // that break it), said in a comment and the report; empty: it can.
    std::string LeftOut = {};
};

// Which code page a table's texts were read in, for the run report. A
// driver whose source gives Unicode itself (SQLite, ODBC, Access) leaves it
// empty. Bytes the code page does not define are kept as stand-in
// characters (platform/bytes/CodePage.h) and counted.
struct TTextSource {
    std::string CodePage;        // "CP850", "UTF-8"; empty: the source gives Unicode
    bool Named = false;          // named by the table's files or the alias's CODEPAGE
    bool Detected = false;       // named by neither: found by looking at the texts
    uint64_t UndefinedBytes = 0; // stand-ins in the texts read so far
    std::string Reason = {};     // how it was named or found, when the report is to say so:
                                 // "from roads.cpg", "forced by the alias", what the texts showed
    std::string Remark = {};     // something else the report should say: a .cpg file not understood
};

// One open table of a driver. The cursor starts before the first record;
// First() moves to it. Value(i) belongs to FieldDefs()[i] of the current record.
// Every failure throws EDatabaseError naming the table (and field and record
// where one is involved).
class TTableCursor {
public:
    virtual ~TTableCursor() = default;
    virtual std::vector<TFieldDef> FieldDefs() = 0;
    virtual std::vector<TIndexDef> IndexDefs() = 0;
    // Records of the table, or -1 when the source cannot count them.
    virtual int64_t RecordCount() = 0;
    // The same count, calling check now and then while a query counts, so
    // that counting a big table can be stopped (check throws to stop it) and
    // a window stays responsive; a count read from a header needs no check.
    virtual int64_t CountRecords(const std::function<void()>& /*check*/) { return RecordCount(); }
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    virtual const TFieldValue& Value(size_t fieldIndex) const = 0;
    // Hands the current value of the field to `out`, as Value() gives it.
    // A cursor that holds its values may move its own there, taking out's
    // old contents in exchange, so Value() of that field is not to be asked
    // again before the next move.
    virtual void TakeValue(size_t fieldIndex, TFieldValue& out) { out = Value(fieldIndex); }
    // Only the values of these fields (indexes into FieldDefs()) will be
    // asked for from the next First() on, until the First() after it: a
    // cursor may leave the others unread (a server is not asked for them).
    virtual void ReadFields(const std::vector<size_t>& /*fields*/) {}
    // The code page assumed for the table's texts; neither Named nor
    // Detected: the reader's fallback.
    virtual TTextSource TextSource() const { return {}; }
    // What the reader left out of the table's schema and why (a damaged
    // Paradox .VAL file), one line each, for the run's report.
    virtual std::vector<std::string> SchemaRemarks() const { return {}; }
    // What the source says the table holds (Access Description, ODBC
    // REMARKS), UTF-8; empty: nothing.
    virtual std::string Description() const { return {}; }
};

// Asks the cursor for everything it offers: definitions, the count and every
// value of every record (the fuzz targets and their replays use it).
void ReadEverything(TTableCursor& cursor);

// One opened alias.
class TDatabaseDriver {
public:
    virtual ~TDatabaseDriver() = default;
    // Every table, without extension and without system tables, in the source's order.
    virtual std::vector<std::string> TableNames() = 0;
    virtual std::unique_ptr<TTableCursor> OpenTable(const std::string& tableName) = 0;
    // The views of a source that has them (SQLite and ODBC views), in the
    // source's order; OpenTable opens one as a table of its rows.
    virtual std::vector<std::string> ViewNames() { return {}; }
    // Whether the source takes a row filter (a condition in its own SQL):
    // a source that speaks SQL does.
    virtual bool TakesRowFilter() const { return false; }
    // Opens the table with only the records the condition holds for, as
    // the source reads it (WHERE condition); the count counts those.
    // Refused by a source that speaks no SQL.
    virtual std::unique_ptr<TTableCursor> OpenFilteredTable(const std::string& tableName, const std::string& condition);
    // Every file the driver reads (tables, memo and index files, the
    // database file), so a run can refuse to write over one of them.
    // A source that is no file (a server) has none.
    virtual std::vector<std::filesystem::path> SourceFiles() { return {}; }
    // Whether a file written at the path would be read as one of the
    // source's tables by a later run (a .DBF in a table folder).
    virtual bool ReadsAsTable(const std::filesystem::path&) { return false; }
    // The foreign keys of a table (TableNames' name), in the source's order,
    // read from the source's catalog without opening the table; a source
    // without them has none.
    virtual std::vector<TForeignKeyDef> ForeignKeys(const std::string& /*tableName*/) { return {}; }
    // Entries of the source that were passed over, each with the reason
    // ("BROKEN.DB: No such file or directory"), for the run's report.
    virtual std::vector<std::string> SkippedEntries() { return {}; }
};

// What an alias definition says: section name, DRIVER, PATH (already made
// absolute) and every key of its section, for driver-specific settings.
struct TAliasDefinition {
    std::string Name;
    std::string Driver;
    std::string Path;
    std::vector<std::pair<std::string, std::string>> Keys; // every key of the section, in file order
    std::string Key(const std::string& name, const std::string& fallback = {}) const;
};

} // namespace tabscribe
