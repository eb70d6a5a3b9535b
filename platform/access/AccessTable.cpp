/*
 * Reads one table of an Access file as a forward-only cursor. The constructor opens the file,
 * finds the table in the catalog and builds the field definitions; First and Next then drive a
 * scan whose position libmdb keeps in the table definition. Step fetches a row, LoadRecord splits
 * it into fields and ReadField decodes each of them, so Value only hands out what was stored for
 * the current record. Field bytes come straight from the handle's page buffer, so a record is
 * decoded in full before the scan moves on. A new cursor stands at Eof until First is called.
 */
#include "platform/access/AccessTable.h"

#include "platform/ColumnDefault.h"
#include "platform/Errors.h"
#include "platform/access/AccessColumnDescriptor.h"
#include "platform/access/AccessTypeMap.h"
#include "platform/access/AccessValue.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace tabscribe {

namespace {

constexpr int kOffsetMask = 0x1fff; // row offsets carry flags in their top bits
// The low 30 bits of a long value's first header word are its length and the top two are flags:
// 0x80000010 means 16 bytes, not two billion.
constexpr uint32_t kLongValueLength = 0x3fffffff;

// Sets a column's bind buffer for the length of one long-value read.
class TBindScope {
public:
    // libmdb copies a long value's bytes to wherever bind_ptr points, so the buffer must outlive
    // this object.
    TBindScope(MdbColumn* column, void* buffer) : FColumn(column) { FColumn->bind_ptr = buffer; }
    // Runs on exceptions too. A pointer left behind would let a later row fetch write into a
    // buffer that is already freed.
    ~TBindScope() { FColumn->bind_ptr = nullptr; }
    TBindScope(const TBindScope&) = delete;
    TBindScope& operator=(const TBindScope&) = delete;

private:
    MdbColumn* FColumn;
};

// Copies instead of casting the pointer, because a value may start at any byte of a page and need
// not be aligned for T.
template <typename T> T Read(const unsigned char* p)
{
    T value;
    std::memcpy(&value, p, sizeof value); // little-endian, as the file
    return value;
}

// A calculated column's ResultType property: the type code of its results,
// 0 when the column has none.
int ResultTypeProperty(const MdbColumn* column)
{
    const char* text = mdb_col_get_prop(column, "ResultType");
    int type = 0;
    // from_chars leaves type at 0 when the text does not start with a number or the number
    // overflows, so such a property counts as absent.
    if (text)
        std::from_chars(text, text + std::strlen(text), type);
    return type;
}

// A yes/no property of a column as libmdb gives it ("yes", "no"); a
// column without the property reads as no.
bool YesProperty(const MdbColumn* column, const char* name)
{
    const char* text = mdb_col_get_prop(column, name);
    return text && (text[0] == 'y' || text[0] == 'Y');
}

} // namespace

TAccessTable::TAccessTable(const std::string& path, std::string where, std::string tableName)
    : FWhere(std::move(where))
    , FTableName(std::move(tableName))
{
    FMdb = OpenAccessFile(path);
    MdbCatalogEntry* entry = nullptr;
    // The name must match exactly, case included. The loop goes on after a match, so the last of
    // several matching entries counts.
    for (unsigned i = 0; i < FMdb->num_catalog; ++i) {
        auto* candidate = static_cast<MdbCatalogEntry*>(g_ptr_array_index(FMdb->catalog, i));
        if (candidate->object_type == MDB_TABLE && FTableName == candidate->object_name)
            entry = candidate;
    }
    if (!entry)
        Fail("not found");
    // The entry belongs to the handle's catalog, so FMdb must stay open while the table is in use.
    // FTable is declared after FMdb and is therefore freed before it.
    FTable.reset(mdb_read_table(entry));
    if (!FTable || !mdb_read_columns(FTable.get()))
        Fail("cannot read its column definitions");
    // libmdb answers NULL both for a table without indexes and for one
    // whose definitions it read; the list it leaves in the table tells.
    mdb_read_indices(FTable.get());
    ReadFieldDefs();
}

void TAccessTable::Fail(const std::string& what) const
{
    throw EDatabaseError(FWhere + ": table '" + FTableName + "': " + what);
}

MdbColumn* TAccessTable::Column(size_t index) const
{
    return static_cast<MdbColumn*>(g_ptr_array_index(FTable->columns, index));
}

// Fills FFieldDefs and FColumns side by side, in the order of FTable->columns. The rest of the
// class uses one index for all three, so an entry must never be added to one list alone.
void TAccessTable::ReadFieldDefs()
{
    const bool jet3 = IsJet3(FMdb.get());
    std::vector<TAccessColumnDescriptor> descriptors;
    try {
        descriptors = ReadAccessColumnDescriptors(FTable.get(), jet3);
    } catch (const EDatabaseError& e) {
        Fail(e.what());
    }
    for (size_t i = 0; i < FTable->num_cols; ++i) {
        const MdbColumn* column = Column(i);
        // Descriptors are matched by column number, not by position, so the two lists need not be
        // in the same order.
        const auto descriptor = std::find_if(descriptors.begin(), descriptors.end(),
                                             [&](const auto& d) { return d.Number == column->col_num; });
        if (descriptor == descriptors.end())
            Fail("column '" + std::string(column->name) + "' has no column definition");
        TAccessColumn definition{column->name,
                                 column->col_type,
                                 column->col_size,
                                 descriptor->Precision,
                                 descriptor->Scale,
                                 column->is_long_auto != 0,
                                 jet3,
                                 descriptor->Calculated};
        // Must be set before MapAccessColumn is called, which maps a calculated column by its
        // result type.
        if (definition.Calculated)
            definition.ResultType = ResultTypeProperty(column);
        TFieldDef def = MapAccessColumn(definition);
        def.Required = YesProperty(column, "Required");
        if (const char* text = mdb_col_get_prop(column, "Description"))
            def.Description = text;
        // The default is parsed for the mapped data type, so this has to follow the mapping. An
        // empty property leaves Default unset.
        if (const char* value = mdb_col_get_prop(column, "DefaultValue"); value && *value)
            def.Default = ParseDefaultText(value, def.DataType);
        FFieldDefs.push_back(std::move(def));
        FColumns.push_back(std::move(definition));
    }
}

// Builds the list afresh on each call, with primary indexes first and the rest behind them in file
// order. The fields of an index are joined with semicolons, as in "OrderId;Line".
std::vector<TIndexDef> TAccessTable::IndexDefs()
{
    std::vector<TIndexDef> primary, others;
    const unsigned count = FTable->indices ? FTable->indices->len : 0;
    for (unsigned i = 0; i < count; ++i) {
        const auto* index = static_cast<const MdbIndex*>(g_ptr_array_index(FTable->indices, i));
        // Type 2 entries are the far side of relationships, not indexes of their own.
        if (index->index_type == 2 || index->num_keys == 0)
            continue;
        TIndexDef def{index->name, {}, 0};
        // A primary index is reported as unique whether or not its flags say so.
        if (index->index_type == 1)
            def.Options |= ixPrimary | ixUnique;
        if (index->flags & MDB_IDX_UNIQUE)
            def.Options |= ixUnique;
        for (unsigned key = 0; key < index->num_keys && key < MDB_MAX_IDX_COLS; ++key) {
            // Key columns are numbered from 1 and FFieldDefs from 0, so a stored 3 means
            // FFieldDefs[2], and a stored 0 gives -1 and fails below.
            const int column = index->key_col_num[key] - 1;
            if (column < 0 || column >= static_cast<int>(FFieldDefs.size()))
                Fail("index '" + def.Name + "' names a column that does not exist");
            // The option holds for the index as a whole: one descending key column is enough to
            // set it.
            if (index->key_col_order[key] == MDB_DESC)
                def.Options |= ixDescending;
            def.Fields += (def.Fields.empty() ? "" : ";") + FFieldDefs[static_cast<size_t>(column)].Name;
        }
        (index->index_type == 1 ? primary : others).push_back(def);
    }
    primary.insert(primary.end(), others.begin(), others.end());
    return primary;
}

std::string TAccessTable::Description() const
{
    const char* text = mdb_table_get_prop(FTable.get(), "Description");
    return text ? text : "";
}

int64_t TAccessTable::RecordCount()
{
    // The count held in the table definition; no rows are read for it.
    return FTable->num_rows;
}

void TAccessTable::First()
{
    mdb_rewind_table(FTable.get());
    FRecordNumber = 0;
    // Step only ever sets FEof, so it has to be cleared here, or a second pass would still look
    // finished after the rewind.
    FEof = false;
    Step();
}

void TAccessTable::Next()
{
    // Once at the end the cursor stays there until First rewinds it. The same test makes Next do
    // nothing before the first call of First.
    if (!FEof)
        Step();
}

void TAccessTable::Step()
{
    if (!mdb_fetch_row(FTable.get())) {
        FEof = true;
        FValues.clear();
        FFailures.clear();
        return;
    }
    // Counted before the record is loaded, so that failure messages name the right record; the
    // first one is 1.
    ++FRecordNumber;
    LoadRecord();
}

void TAccessTable::LoadRecord()
{
    // mdb_fetch_row leaves the record's page in pg_buf and its number one
    // behind cur_row; cracking it again gives each field's NULL flag, which
    // the bound values do not tell apart from an empty text.
    MdbHandle* mdb = FMdb.get();
    int start = 0;
    size_t size = 0;
    if (mdb_find_row(mdb, static_cast<int>(FTable->cur_row) - 1, &start, &size) != 0)
        Fail("cannot find record " + std::to_string(FRecordNumber));
    std::vector<MdbField> fields(FTable->num_cols);
    // The mask strips the flags from the offset: a start of 0x4012 becomes 0x0012, the row's real
    // place in the page.
    if (mdb_crack_row(FTable.get(), start & kOffsetMask, size, fields.data()) < 0)
        Fail("cannot read record " + std::to_string(FRecordNumber));
    // Both lists are reset for each record, so a field that gets no value reads as NULL instead of
    // keeping the previous record's value or failure.
    FValues.assign(FFieldDefs.size(), TFieldValue{});
    FFailures.assign(FFieldDefs.size(), std::nullopt);
    for (const MdbField& field : fields) {
        const auto index = static_cast<size_t>(field.colnum);
        if (index >= FValues.size())
            continue;
        try {
            // A failure is kept per field and the loop goes on, so the other fields of the record
            // stay readable. For a Memo or OLE field, StoredBytes gives the part in the record,
            // not what lies on long-value pages.
            FValues[index] = ReadField(Column(index), field);
        } catch (const EConvertError& e) {
            FFailures[index].emplace(FieldFailure(index, e.what()), StoredBytes(field));
        } catch (const EDatabaseError& e) {
            // Some failures bring the offending bytes along, as DecodeAccessCalculated does for a
            // result type it cannot read; those go before the record's bytes.
            FFailures[index].emplace(FieldFailure(index, e.what()), e.HasRawBytes() ? e.RawBytes() : StoredBytes(field));
        }
    }
}

std::string TAccessTable::FieldFailure(size_t index, const std::string& what) const
{
    return FWhere + ": table '" + FTableName + "': field '" + FFieldDefs[index].Name + "' of record "
        + std::to_string(FRecordNumber) + ": " + what;
}

// The value's stored bytes, as far as the page holds them.
std::string TAccessTable::StoredBytes(const MdbField& field) const
{
    // Checked again here because ReadField may have failed over these very bounds.
    if (field.start < 0 || field.siz <= 0 || field.start + field.siz > FMdb->fmt->pg_size)
        return {};
    return std::string(reinterpret_cast<const char*>(FMdb->pg_buf) + field.start, static_cast<size_t>(field.siz));
}

TFieldValue TAccessTable::ReadField(MdbColumn* column, const MdbField& field)
{
    const TAccessColumn& definition = FColumns[static_cast<size_t>(field.colnum)];
    // A Yes/No field keeps its value in the NULL mask: set means Yes.
    if (column->col_type == MDB_BOOL && !definition.Calculated)
        return field.is_null == 0;
    if (field.is_null)
        return {};
    const unsigned char* bytes = FMdb->pg_buf + field.start;
    const int type = column->col_type;
    // A calculated value's size is checked as its result is read.
    const int size = definition.Calculated ? 0 : AccessFixedSize(type);
    // The decoders take no length, so this test keeps them inside the page. A Long Integer of 3
    // bytes fails against its fixed size of 4; types of variable length have size 0 and only need
    // to lie within the page.
    if (field.siz < size || field.start < 0 || field.siz < 0 || field.start + field.siz > FMdb->fmt->pg_size)
        throw EConvertError("stored value of " + std::to_string(field.siz) + " bytes is damaged");
    if (definition.Calculated)
        return ReadCalculatedField(column, field, definition);
    switch (type) {
    case MDB_TEXT:
        return AccessTextToUtf8(FMdb.get(), bytes, static_cast<size_t>(field.siz));
    case MDB_BINARY:
        return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(field.siz));
    case MDB_MEMO: {
        const std::string stored = ReadLongValue(column, field);
        return AccessTextToUtf8(FMdb.get(), reinterpret_cast<const unsigned char*>(stored.data()), stored.size());
    }
    case MDB_OLE:
        return ReadLongValue(column, field);
    default:
        // Type codes without a decoder come back as NULL from here, not as an error.
        return DecodeAccessFixed(type, bytes, definition.Scale);
    }
}

TFieldValue TAccessTable::ReadCalculatedField(MdbColumn* column, const MdbField& field, const TAccessColumn& definition)
{
    // A Memo result is wrapped inside the long value, any other in the record.
    const int type = AccessStoredType(definition);
    if (type != MDB_TEXT && type != MDB_MEMO)
        return DecodeAccessCalculated(
            type, {reinterpret_cast<const char*>(FMdb->pg_buf + field.start), static_cast<size_t>(field.siz)});
    // Kept in a named string because result below is only a view into it.
    const std::string stored = type == MDB_MEMO
        ? ReadLongValue(column, field)
        : std::string(reinterpret_cast<const char*>(FMdb->pg_buf + field.start), static_cast<size_t>(field.siz));
    const std::string_view result
        = AccessCalculatedResult(reinterpret_cast<const unsigned char*>(stored.data()), stored.size());
    return AccessTextToUtf8(FMdb.get(), reinterpret_cast<const unsigned char*>(result.data()), result.size());
}

std::string TAccessTable::ReadLongValue(MdbColumn* column, const MdbField& field)
{
    // Memo and OLE fields: a 12-byte header in the record (length and flags,
    // then where the value lives), the value inline or on long-value pages.
    if (field.siz < MDB_MEMO_OVERHEAD)
        return {};
    unsigned char header[MDB_MEMO_OVERHEAD];
    // The copy keeps the header intact whatever the reads below do to the page buffer.
    std::memcpy(header, FMdb->pg_buf + field.start, MDB_MEMO_OVERHEAD);
    const uint32_t expected = Read<uint32_t>(header) & kLongValueLength;
    // For an inline value libmdb takes the bytes from the record by these two members, so they
    // must describe this field before mdb_ole_read is called.
    column->cur_value_start = field.start;
    column->cur_value_len = field.siz;
    std::vector<char> chunk(2 * MDB_PGSIZE);
    // Declared after chunk, so the pointer is cleared before the buffer goes away.
    TBindScope bind(column, chunk.data());
    std::string value;
    size_t length = mdb_ole_read(FMdb.get(), column, header, chunk.size());
    value.append(chunk.data(), length);
    // Stops at the stated length or at the first empty read, so a broken chain of pages cannot
    // loop forever. With 10000 bytes expected and reads of 4000, 4000 and 0, the value ends at
    // 8000 and the test below throws.
    while (value.size() < expected && (length = mdb_ole_read_next(FMdb.get(), column, header)) > 0)
        value.append(chunk.data(), length);
    if (value.size() != expected)
        throw EConvertError("long value read as " + std::to_string(value.size()) + " of its " + std::to_string(expected)
                            + " bytes");
    return value;
}

// The reference points into FValues and holds only until the cursor moves. An index out of range
// gives the same message as a cursor at its end.
const TFieldValue& TAccessTable::Value(size_t fieldIndex) const
{
    if (FEof || fieldIndex >= FValues.size())
        Fail("no current record");
    if (FFailures[fieldIndex])
        throw *FFailures[fieldIndex];
    return FValues[fieldIndex];
}

} // namespace tabscribe
