/*
 * Writes the part of an export script that creates one table, from the table's field and index
 * definitions, in the forms a dialect supplies. ExportTableStructure first works out NOT NULL, the
 * counter column, defaults, checks and descriptions, and only then writes CREATE TABLE, since each
 * of these steps may append a reason to the Note of a TFieldName. WriteNameNotes prints those
 * notes ahead of the statement, so a note added later would be lost. The vectors of names, types,
 * flags and clauses run parallel to FieldDefs() and are read by the same field index. What is
 * created is also reported to FCounters and FKeys when they are set.
 */
#include "export/StructureWriter.h"

#include "export/ColumnTypes.h"
#include "export/NullScan.h"
#include "platform/Errors.h"
#include "session/Table.h"

#include <tuple>

namespace tabscribe {

namespace {

// Fills in a token of a dialect's form. The search goes on behind the inserted text, so a
// replacement that itself contains the token is not expanded again and the loop ends. The token
// must not be empty, because an empty one is found at every position.
std::string ReplaceToken(std::string text, const std::string& token, const std::string& with)
{
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + with.size()))
        text.replace(at, token.size(), with);
    return text;
}

// Collects reasons for one column, parted by "; ". WriteNameNotes prints the note as it stands, so
// text that comes from the source or from an exception has to go through CommentSafe before it is
// added.
void AddNote(TFieldName& name, const std::string& note)
{
    name.Note += name.Note.empty() ? note : "; " + note;
}

} // namespace

std::string SkippedTableLine(const TDialect& dialect, const TTable& table)
{
    // Without comment signs there is no way to write the line, and a table with fields is not
    // skipped. Callers test for "" instead of writing a blank line.
    if (dialect.FCommentBegin.empty() || !table.FieldDefs().empty())
        return {};
    return dialect.FCommentBegin + "  skipped: the table has no fields, and a table needs one " + dialect.FCommentEnd;
}

// With a table prefix of "dbo.", the raw name "Order Items" and the mapped name ORDER_ITEMS, the
// text between the comment signs is "  TABLE: dbo.Order Items [ORDER_ITEMS] ". It does not test
// for comment signs itself, so ExportTableStructure does that before the call.
std::string TableCommentLine(const TDialect& dialect, const TNameMapper& names, const std::string& rawName,
                             const std::string& mappedName)
{
    return dialect.FCommentBegin + "  TABLE: " + names.CommentSafe(dialect.FTableAppend + rawName) + " ["
        + names.CommentSafe(mappedName) + "] " + dialect.FCommentEnd;
}

std::vector<std::string> TableNoteLines(const TDialect& dialect, const TNameMapper& names, const TTable& table,
                                        bool dataSection)
{
    std::vector<std::string> lines;
    if (dialect.FCommentBegin.empty())
        return lines;
    const TTableOpening& opening = table.Opening();
    if (opening.View)
        lines.push_back(dialect.FCommentBegin
                        + "  VIEW: exported as a table of its rows; the view's definition is not translated "
                          "(each product writes views in its own SQL) "
                        + dialect.FCommentEnd);
    // A view is announced in both sections, the fields left out only with the structure, and the
    // row filter only with the data, where it decides which records appear.
    if (!dataSection)
        for (const std::string& field : table.FieldsLeftOut())
            lines.push_back(dialect.FCommentBegin + "  FIELD: " + names.CommentSafe(field)
                            + " left out of the table: the ignore list names it with \"-\" " + dialect.FCommentEnd);
    if (dataSection && !opening.RowFilter.empty())
        lines.push_back(dialect.FCommentBegin + "  ROWS: WHERE " + names.CommentSafe(opening.RowFilter) + " "
                        + dialect.FCommentEnd);
    // The closing blank line comes only after at least one note, so a plain table adds nothing to
    // the script.
    if (!lines.empty())
        lines.push_back("");
    return lines;
}

void TStructureWriter::ExportTableStructure(TTable& table)
{
    const std::string mappedName = FNames.MapTableName(table.TableName());
    const std::string qualifiedName = FDialect.FTableAppend + mappedName;
    if (!FDialect.FCommentBegin.empty()) {
        FScript.WriteLine(TableCommentLine(FDialect, FNames, table.TableName(), mappedName));
        FScript.WriteLine("");
    }
    for (const std::string& line : TableNoteLines(FDialect, FNames, table, false))
        FScript.WriteLine(line);
    if (table.FieldDefs().empty()) {
        // No target creates a table without columns; its records have nowhere to go.
        const std::string skipped = SkippedTableLine(FDialect, table);
        if (!skipped.empty()) {
            FScript.WriteLine(skipped);
            FScript.WriteLine("");
        }
        // Leaving here, ahead of the DROP, means that a table without fields is neither dropped
        // nor created, and that nothing about it reaches FCounters or FKeys.
        return;
    }
    if (FChoices.Drop && !FDialect.FDropTable.empty()) {
        // The special form for a table that foreign keys refer to needs three things: keys were
        // given through KeysTo, the dialect has such a form, and some key points at this table.
        // Otherwise the plain form serves.
        const bool referenced
            = FKeys && !FDialect.FDropTableReferenced.empty() && FKeys->IsReferenced(table.TableName());
        const std::string& drop = referenced ? FDialect.FDropTableReferenced : FDialect.FDropTable;
        FScript.BeginStatement();
        FScript.WriteLine(
            (referenced ? TableStatement(FDialect, drop, qualifiedName) : ReplaceToken(drop, "%TABLE%", qualifiedName))
            + FDialect.FScriptTerm);
        if (!FDialect.FDropTableEnd.empty())
            FScript.WriteLine(FDialect.FDropTableEnd);
        FScript.EndStatement();
        FScript.WriteLine("");
    }
    // This copy gathers the notes of the following steps, which is why they take it by non-const
    // reference. Its order is that of FieldDefs().
    std::vector<TFieldName> names = FNames.FieldNames(table);
    const std::vector<bool> notNull = NotNullColumns(table, names);
    std::string primaryKey = FChoices.PrimaryIndex ? GetPrimaryKeyClause(table) : std::string();
    // Taken before the clause may be cleared below. A key that the counter column declares in its
    // own form still exists in the created table, and NoteCreated must count it among the unique
    // keys.
    const bool primaryWritten = !primaryKey.empty();
    // Needs the primary key clause as it was built, because an empty one tells AutoIncrementMisfit
    // that no primary key will be written.
    const int autoIncrement = AutoIncrementColumn(table, names, primaryKey);
    if (autoIncrement >= 0) {
        if (FDialect.FAutoIncKey == "PRIMARY")
            primaryKey.clear(); // the column's form declares it
        // Records the source table, its name in the script, the mapped column, its index and the
        // field's NextValue, so that the counter can be handled after the data.
        if (FCounters) {
            const auto column = static_cast<size_t>(autoIncrement);
            FCounters->Add({table.TableName(), qualifiedName, names[column].Name, column,
                            table.FieldDefs()[column].NextValue});
        }
    }
    const std::vector<TColumnClauses> clauses = ColumnClauses(table, names, autoIncrement);
    // May write a comment line to the script itself when the table's description does not fit, so
    // it has to run before BeginStatement opens CREATE TABLE.
    const std::vector<std::string> comments = CommentStatements(table, qualifiedName, names);
    std::string tableClause;
    // This dialect form puts the table's description behind the closing bracket. A description
    // that no literal can hold is explained in a comment line here, since a table has no
    // TFieldName to carry a note.
    if (FChoices.Comments && !FDialect.FCommentTableClause.empty()) {
        std::string why;
        const std::string literal = DescriptionLiteral(table.Description(), why);
        if (!literal.empty())
            tableClause = " " + ExpandTokens(FDialect.FCommentTableClause, {{"%COMMENT%", literal}});
        else if (!why.empty() && !FDialect.FCommentBegin.empty())
            FScript.WriteLine(FDialect.FCommentBegin + "  table description left out: " + why + " "
                              + FDialect.FCommentEnd);
    }
    WriteSchemaRemarks(table);
    WriteNameNotes(table, names);
    std::vector<std::string> keyClauses, keyComments;
    if (FKeys) {
        // The table is noted before its own key clauses are asked for, and this happens whether
        // the keys go into CREATE TABLE or not.
        NoteCreated(table, qualifiedName, names, primaryWritten);
        if (FKeys->InCreateTable())
            keyClauses = FKeys->TableClauses(table.TableName(), keyComments, FReport);
    }
    // The remarks about keys are held back in keyComments and written here, so that they stand
    // before the statement and not between its lines.
    for (const std::string& line : keyComments)
        FScript.WriteLine(line);
    const std::string create = FChoices.Drop ? FDialect.FRecreateTable : std::string("CREATE TABLE");
    FScript.BeginStatement();
    FScript.WriteLine(create + " " + qualifiedName + " (");
    // The last column needs a comma when a key clause comes after it. With two typed columns, a
    // primary key and one foreign key, both column lines and the primary key line end in a comma,
    // and the foreign key line does not.
    WriteColumns(table, names, notNull, !primaryKey.empty() || !keyClauses.empty(), autoIncrement, clauses);
    if (!primaryKey.empty())
        FScript.WriteLine(primaryKey + (keyClauses.empty() ? "" : ","));
    for (size_t i = 0; i < keyClauses.size(); ++i)
        FScript.WriteLine(keyClauses[i] + (i + 1 < keyClauses.size() ? "," : ""));
    FScript.WriteLine(")" + tableClause + FDialect.FScriptTerm);
    FScript.EndStatement();
    // These statements name the table and its columns, so they can only follow CREATE TABLE. Each
    // one is bracketed as a statement of its own.
    for (const std::string& statement : comments) {
        FScript.BeginStatement();
        FScript.WriteLine(statement + FDialect.FScriptTerm);
        FScript.EndStatement();
    }
    FScript.WriteLine("");
    if (FChoices.Indexes)
        WriteIndexes(table, qualifiedName);
}

TProgress& TStructureWriter::SilentProgress()
{
    // One object shared by all writers that were given no progress. It is static because FProgress
    // is a reference and must stay valid as long as the writer does.
    static TSilentProgress silent;
    return silent;
}

// Works in two passes: the definitions propose columns, then the records can veto them. The second
// pass happens only when the script carries the data, because only then must its own INSERTs
// satisfy the constraint.
std::vector<bool> TStructureWriter::NotNullColumns(TTable& table, std::vector<TFieldName>& names) const
{
    const auto& defs = table.FieldDefs();
    std::vector<bool> notNull(defs.size(), false);
    if (!FChoices.NotNull && !FChoices.RequiredFields)
        return notNull;
    std::vector<size_t> toScan;
    for (size_t i = 0; i < defs.size(); ++i) {
        // Two independent sources: membership in an index that counts, as IsNotNullField decides,
        // and the field's own Required flag. Each has its own switch.
        notNull[i] = (FChoices.NotNull && IsNotNullField(table, defs[i].Name))
            || (FChoices.RequiredFields && defs[i].Required);
        if (!notNull[i] || !FChoices.Data)
            continue;
        // A column that the INSERTs do not fill would receive NULL there, so it loses the
        // constraint without a scan. This covers blobs when blobs are off, and fields on the
        // ignore list.
        const bool leftOut = (!FChoices.Blob && IsBlobType(defs[i].DataType))
            || FNames.IsIgnoredField(table.TableName(), defs[i].Name);
        if (leftOut)
            AddNote(names[i], "left out of the data, so not declared NOT NULL");
        else
            toScan.push_back(i);
        notNull[i] = !leftOut;
    }
    if (toScan.empty())
        return notNull;
    // All candidates go into one call. The result runs parallel to toScan, not to the fields: with
    // toScan {1, 4} and nullAt {0, 7}, field 1 keeps NOT NULL, while field 4 loses it and its note
    // names record 7.
    const std::vector<int64_t> nullAt = FirstNullRecords(table, toScan, FProgress);
    for (size_t k = 0; k < toScan.size(); ++k) {
        if (nullAt[k] == 0)
            continue;
        notNull[toScan[k]] = false;
        AddNote(names[toScan[k]], "NULL in record " + std::to_string(nullAt[k]) + ", so not declared NOT NULL");
    }
    return notNull;
}

int TStructureWriter::AutoIncrementColumn(const TTable& table, std::vector<TFieldName>& names,
                                          const std::string& primaryKey) const
{
    if (!FChoices.AutoIncrement || FDialect.FAutoIncColumn.empty())
        return -1;
    const auto& defs = table.FieldDefs();
    int chosen = -1;
    for (size_t i = 0; i < defs.size(); ++i) {
        // A field without a type in the dialect gets no column, so it can hold no counter and
        // needs no note about it.
        if (!IsAutoIncrement(defs[i]) || FDialect.ColumnType(defs[i].DataType, defs[i].Size, defs[i].Precision).empty())
            continue;
        // The first field that fits wins, and each later one gets a note. A misfit does not use up
        // the place: if field 0 is not in a key but field 2 meets the demand, field 0 is noted and
        // field 2 is chosen.
        const std::string why = chosen >= 0 ? "another column of the table is" : AutoIncrementMisfit(table, i, primaryKey);
        if (!why.empty()) {
            AddNote(names[i], "auto-increment in the source, a plain column here: " + why);
            continue;
        }
        chosen = static_cast<int>(i);
    }
    return chosen;
}

// Why the dialect's auto-increment form does not fit the field, or "".
std::string TStructureWriter::AutoIncrementMisfit(const TTable& table, size_t field, const std::string& primaryKey) const
{
    const std::string& name = table.FieldDefs()[field].Name;
    // Tells whether the field comes first in the index and, with whole set, is its only field. For
    // an index on (ID, LINE), ID passes without whole but fails with it, and LINE fails both ways.
    auto leads = [&](const TIndexDef& index, bool whole) {
        try {
            const std::vector<TField> fields = table.GetFieldList(index.Fields);
            return !fields.empty() && fields.front().FieldName() == name && (!whole || fields.size() == 1);
        } catch (const std::exception&) {
            return false; // an index that names a missing field gives no statement
        }
    };
    // Here the column's form declares the primary key itself, so the key must consist of this one
    // column. The first primary index decides, the same one GetPrimaryKeyClause uses, and an empty
    // clause means that no key was asked for.
    if (FDialect.FAutoIncKey == "PRIMARY") {
        for (const TIndexDef& index : table.IndexDefs())
            if ((index.Options & ixPrimary) && !primaryKey.empty())
                return leads(index, true) ? "" : "the target keeps a counter only for a column that is the primary key";
        return "the target keeps a counter only for a column that is the primary key";
    }
    // Here it is enough to lead some key, so the other columns of that key do not matter.
    if (FDialect.FAutoIncKey == "INDEX") {
        for (const TIndexDef& index : table.IndexDefs()) {
            if (index.Options & ixExpression)
                continue;
            // An index helps only if the script creates it: the primary one through its clause,
            // the others when indexes are chosen.
            const bool written = (index.Options & ixPrimary) ? !primaryKey.empty() : FChoices.Indexes;
            if (written && leads(index, false))
                return "";
        }
        return "the target keeps a counter only for a column that leads a key the script creates";
    }
    // Any other value of FAutoIncKey sets no condition on keys.
    return "";
}

std::vector<TStructureWriter::TColumnClauses>
TStructureWriter::ColumnClauses(const TTable& table, std::vector<TFieldName>& names, int autoIncrement)
{
    const auto& defs = table.FieldDefs();
    std::vector<TColumnClauses> clauses(defs.size());
    for (size_t i = 0; i < defs.size(); ++i) {
        // The counter column is passed over without a note. With autoIncrement at -1 no index
        // matches, so each field is asked for its default.
        if (static_cast<int>(i) != autoIncrement) // its keys are its default
            clauses[i].Default = DefaultClause(table, i, names[i]);
        clauses[i].Check = CheckClause(table, i, names[i]);
        if (FChoices.Comments && !FDialect.FCommentColumnClause.empty()) {
            std::string why;
            const std::string literal = DescriptionLiteral(defs[i].Description, why);
            if (!why.empty())
                AddNote(names[i], "description left out: " + why);
            else if (!literal.empty())
                clauses[i].Comment = " " + ExpandTokens(FDialect.FCommentColumnClause, {{"%COMMENT%", literal}});
        }
    }
    return clauses;
}

// Turns failures into notes, so one unusable value costs its clause and not the whole table. Only
// EConvertError is caught; other exceptions pass on to the caller.
std::string TStructureWriter::Literal(const TTable& table, size_t field, const TFieldValue& value, TFieldName& name,
                                      const std::string& what)
{
    // Made on first need and kept for later values and descriptions of this writer.
    if (!FLiterals)
        FLiterals = std::make_unique<TValueLiterals>(FDialect);
    const TFieldType type = table.FieldDefs()[field].DataType;
    std::string literal;
    try {
        if (FLiterals->Append(literal, FLiterals->Kind(type), type, value, table.Regional()))
            return literal;
        AddNote(name, what + " left out: a binary value too long for a literal here");
    } catch (const EConvertError& error) {
        AddNote(name, what + " left out: " + FNames.CommentSafe(error.what()));
    }
    return {};
}

std::string TStructureWriter::DefaultClause(const TTable& table, size_t field, TFieldName& name)
{
    const TFieldDefault& source = table.FieldDefs()[field].Default;
    if (!FChoices.Defaults || source.Kind == TFieldDefault::TKind::None)
        return {};
    using TKind = TFieldDefault::TKind;
    // The value is formatted by the field's type. If that fails, Literal has already left the note
    // and the column simply gets no DEFAULT.
    if (source.Kind == TKind::Constant) {
        const std::string literal = Literal(table, field, source.Value, name, "default");
        return literal.empty() ? std::string() : " DEFAULT " + literal;
    }
    if (source.Kind == TKind::Expression) {
        AddNote(name, "default in the source, an expression not carried over: " + FNames.CommentSafe(source.Text));
        return {};
    }
    // The kinds left at this point are the current date, time and timestamp, and whatever is
    // neither date nor time is handled as the timestamp. The form and the wording of the note are
    // chosen by the same test and must stay in step.
    const std::string& form = source.Kind == TKind::CurrentDate ? FDialect.FDefaultCurrentDate
        : source.Kind == TKind::CurrentTime                     ? FDialect.FDefaultCurrentTime
                                                                : FDialect.FDefaultCurrentTimestamp;
    const char* what = source.Kind == TKind::CurrentDate ? "the current date"
        : source.Kind == TKind::CurrentTime              ? "the current time"
                                                         : "the current date and time";
    if (form.empty()) {
        AddNote(name, std::string("default in the source, ") + what + ", has no form here");
        return {};
    }
    return " DEFAULT " + form;
}

// Joins the bounds that are present with AND, using the column's name in the script. For QTY from
// 1 to 10 the condition is "QTY >= 1 AND QTY <= 10"; with only a maximum it is "QTY <= 10".
std::string TStructureWriter::CheckClause(const TTable& table, size_t field, TFieldName& name)
{
    const TFieldDef& def = table.FieldDefs()[field];
    if (!FChoices.RangeChecks || (IsNullValue(def.MinValue) && IsNullValue(def.MaxValue)))
        return {};
    std::string condition;
    for (const auto& [value, op, what] :
         {std::tuple{&def.MinValue, " >= ", "minimum"}, std::tuple{&def.MaxValue, " <= ", "maximum"}}) {
        if (IsNullValue(*value))
            continue;
        const std::string literal = Literal(table, field, *value, name, what);
        // A bound without a literal gives up the whole check, even if the other bound could be
        // written. Literal has already noted which one failed.
        if (literal.empty())
            return {};
        condition += (condition.empty() ? "" : " AND ") + name.Name + op + literal;
    }
    // Tested only after the condition is built, so that the note can show the range that the
    // target does not enforce.
    if (FDialect.FCheckColumn.empty()) {
        AddNote(name, "range in the source, no CHECK here: " + FNames.CommentSafe(condition));
        return {};
    }
    return " " + ReplaceToken(FDialect.FCheckColumn, "%CONDITION%", condition);
}

std::string TStructureWriter::DescriptionLiteral(std::string text, std::string& why)
{
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be
    // negative, fall below 0x20 and be blanked.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    // For a text of blanks alone the search gives npos and everything is erased. The next line
    // then computes npos + 1, which is 0, and erasing from 0 in an empty string is harmless.
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    if (text.empty())
        return {};
    // Longer, a text becomes pieces joined into an expression, which no
    // comment takes.
    if (FDialect.FStrMaxBytes != 0 && text.size() > FDialect.FStrMaxBytes) {
        why = "longer than one string literal here (" + std::to_string(text.size()) + " bytes)";
        return {};
    }
    if (!FLiterals)
        FLiterals = std::make_unique<TValueLiterals>(FDialect);
    std::string literal;
    try {
        FLiterals->Forms().AppendText(literal, text);
    } catch (const EConvertError& error) {
        why = FNames.CommentSafe(error.what());
        return {};
    }
    return literal;
}

std::vector<std::string> TStructureWriter::CommentStatements(const TTable& table, const std::string& qualifiedName,
                                                             std::vector<TFieldName>& names)
{
    std::vector<std::string> statements;
    if (!FChoices.Comments)
        return statements;
    std::string why;
    if (!FDialect.FCommentOnTable.empty()) {
        const std::string literal = DescriptionLiteral(table.Description(), why);
        if (!literal.empty())
            statements.push_back(
                ExpandTokens(FDialect.FCommentOnTable, {{"%TABLE%", qualifiedName}, {"%COMMENT%", literal}}));
        else if (!why.empty() && !FDialect.FCommentBegin.empty())
            FScript.WriteLine(FDialect.FCommentBegin + "  table description left out: " + why + " "
                              + FDialect.FCommentEnd);
    }
    if (FDialect.FCommentOnColumn.empty())
        return statements;
    const auto& defs = table.FieldDefs();
    // Only whether a type is empty is used here, so the list of indexed fields is not needed.
    const std::vector<std::string> types = ColumnTypes(defs, FDialect, {});
    for (size_t i = 0; i < defs.size(); ++i) {
        if (types[i].empty())
            continue; // no column is created
        // DescriptionLiteral sets why only on failure. Without the reset, the reason of one column
        // would be noted for the columns after it too.
        why.clear();
        const std::string literal = DescriptionLiteral(defs[i].Description, why);
        if (!why.empty())
            AddNote(names[i], "description left out: " + why);
        else if (!literal.empty())
            statements.push_back(
                ExpandTokens(FDialect.FCommentOnColumn,
                             {{"%TABLE%", qualifiedName}, {"%FIELD%", names[i].Name}, {"%COMMENT%", literal}}));
    }
    return statements;
}

// What the driver left out of the table's schema, as comment lines.
void TStructureWriter::WriteSchemaRemarks(const TTable& table)
{
    // The remarks matter only to an export that carries over required fields, defaults or ranges,
    // so with all three off they are not written.
    if (FDialect.FCommentBegin.empty() || table.SchemaRemarks().empty()
        || !(FChoices.RequiredFields || FChoices.Defaults || FChoices.RangeChecks))
        return;
    for (const std::string& remark : table.SchemaRemarks())
        FScript.WriteLine(FDialect.FCommentBegin + "  " + FNames.CommentSafe(remark) + " " + FDialect.FCommentEnd);
    FScript.WriteLine("");
}

void TStructureWriter::WriteNameNotes(const TTable& table, const std::vector<TFieldName>& names)
{
    if (FDialect.FCommentBegin.empty())
        return;
    const auto& defs = table.FieldDefs();
    bool any = false;
    for (size_t i = 0; i < defs.size(); ++i) {
        if (names[i].Note.empty())
            continue;
        // Shows the source name first and the script's name in brackets, so that a reader can
        // match a note to both sides.
        FScript.WriteLine(FDialect.FCommentBegin + "  FIELD: " + FNames.CommentSafe(defs[i].Name) + " ["
                          + FNames.CommentSafe(names[i].Name) + "] " + names[i].Note + " " + FDialect.FCommentEnd);
        any = true;
    }
    if (any)
        FScript.WriteLine("");
}

// Lets ColumnTypes know which fields are in an index when it has to choose types under a row size
// limit.
std::vector<bool> TStructureWriter::IndexedFields(const TTable& table) const
{
    const auto& defs = table.FieldDefs();
    std::vector<bool> indexed(defs.size(), false);
    for (size_t i = 0; i < defs.size(); ++i)
        indexed[i] = IsIndexedField(table, defs[i].Name);
    return indexed;
}

void TStructureWriter::WriteColumns(const TTable& table, const std::vector<TFieldName>& names,
                                    const std::vector<bool>& notNull, bool clausesFollow, int autoIncrement,
                                    const std::vector<TColumnClauses>& clauses)
{
    const auto& defs = table.FieldDefs();
    // NoteCreated and WriteIndexes ask for the types under this same condition. The three must
    // agree, or the keys and indexes would be judged by types the columns did not get.
    const bool sized = FDialect.FRowSizeLimit > 0 && !FDialect.FFieldStringLong.empty();
    const std::vector<std::string> types
        = ColumnTypes(defs, FDialect, sized ? IndexedFields(table) : std::vector<bool>());
    for (size_t i = 0; i < defs.size(); ++i) {
        std::string typeText = types[i];
        // The counter form wraps or replaces the plain type: "%TYPE%" in it is filled with the
        // type, and a form without the token stands alone.
        if (static_cast<int>(i) == autoIncrement)
            typeText = ReplaceToken(FDialect.FAutoIncColumn, "%TYPE%", typeText);
        std::string lead = "  ", tail;
        if (typeText.empty()) {
            if (FDialect.FCommentBegin.empty())
                continue;
            lead = FDialect.FCommentBegin + "  ";
            tail = FDialect.FCommentEnd;
            typeText = "???";
        }
        const std::string comma = i + 1 < defs.size() || clausesFollow ? "," : "";
        // The name stands in SQL on a normal line but inside a comment on a line without a type,
        // and only there does it need CommentSafe.
        std::string name = names[i].Name;
        if (!tail.empty() || lead != "  ")
            name = FNames.CommentSafe(name);
        if (tail.empty())
            typeText += clauses[i].Default;
        // The order is type, DEFAULT, NOT NULL, description, CHECK. With "CHECK (%CONDITION%)" as
        // the check form, a line may read "  QTY INTEGER DEFAULT 5 NOT NULL CHECK (QTY >= 1)".
        FScript.WriteLine(lead + name + " " + typeText + (notNull[i] ? " NOT NULL" : "")
                          + (tail.empty() ? clauses[i].Comment + clauses[i].Check : std::string()) + comma + tail);
    }
}

void TStructureWriter::NoteCreated(const TTable& table, const std::string& qualifiedName,
                                   const std::vector<TFieldName>& names, bool primaryWritten)
{
    const auto& defs = table.FieldDefs();
    const bool sized = FDialect.FRowSizeLimit > 0 && !FDialect.FFieldStringLong.empty();
    const std::vector<std::string> types
        = ColumnTypes(defs, FDialect, sized ? IndexedFields(table) : std::vector<bool>());
    // Pairs each source column with its name in the script. Unique keys keep the source names, and
    // columns without a type are absent.
    TCreatedTable created;
    created.Name = qualifiedName;
    for (size_t i = 0; i < defs.size(); ++i)
        if (!types[i].empty())
            created.Columns.emplace_back(defs[i].Name, names[i].Name);
    for (const TIndexDef& index : table.IndexDefs()) {
        // The primary key as its clause is written, a unique index as WriteIndexes writes it.
        bool written = primaryWritten;
        if (!(index.Options & ixPrimary))
            written = FChoices.Indexes && (index.Options & ixUnique) && !(index.Options & ixExpression)
                && UnindexableColumn(table, index, types).empty();
        if (!written)
            continue;
        // The try is inside the loop, so an index with a missing field loses only its own entry,
        // and a partly filled list is not added.
        try {
            std::vector<std::string> fields;
            for (const TField& field : table.GetFieldList(index.Fields))
                fields.push_back(field.FieldName());
            created.UniqueKeys.push_back(std::move(fields));
        } catch (const std::exception&) {
            // An index that names a missing field gives no statement.
        }
    }
    FKeys->NoteCreated(table.TableName(), std::move(created));
}

void TStructureWriter::WriteIndexes(const TTable& table, const std::string& qualifiedName)
{
    // The types the columns got (WriteColumns), for INDEX_NOT_ON.
    const bool sized = FDialect.FRowSizeLimit > 0 && !FDialect.FFieldStringLong.empty();
    // Without INDEX_NOT_ON the types are not worked out, but the vector still has one entry per
    // field because UnindexableColumn reads it by field index.
    const std::vector<std::string> types = FDialect.FIndexNotOn.empty()
        ? std::vector<std::string>(table.FieldDefs().size())
        : ColumnTypes(table.FieldDefs(), FDialect, sized ? IndexedFields(table) : std::vector<bool>());
    for (const TIndexDef& index : table.IndexDefs()) {
        // A primary index is not written here even when the PRIMARY KEY clause is switched off,
        // and expression indexes get no statement. A reason in LeftOut is passed on as a comment.
        if (index.Options & (ixPrimary | ixExpression)) {
            if (!index.LeftOut.empty() && !FDialect.FCommentBegin.empty())
                FScript.WriteLine(FDialect.FCommentBegin + "  index " + FNames.CommentSafe(index.Name)
                                  + " left out: " + FNames.CommentSafe(index.LeftOut) + " " + FDialect.FCommentEnd);
            continue;
        }
        if (const std::string column = UnindexableColumn(table, index, types); !column.empty()) {
            if (!FDialect.FCommentBegin.empty())
                FScript.WriteLine(FDialect.FCommentBegin + "  index " + FNames.CommentSafe(index.Name)
                                  + " left out: the target cannot index the column " + FNames.CommentSafe(column)
                                  + "'s type " + FDialect.FCommentEnd);
            continue;
        }
        const std::string name = FNames.MapIndexName(table.TableName(), index.Name);
        const bool descending = index.Options & ixDescending;
        // Begins with a blank, and each word brings its own trailing blank, so the result is
        // "CREATE INDEX" or "CREATE UNIQUE INDEX" without further spacing.
        std::string words = " ";
        if (index.Options & ixUnique)
            words += "UNIQUE ";
        // Dialects mark descending order in one of two places. Without FIndexDescColumns a unique
        // index starts "CREATE UNIQUE DESC INDEX"; with it the word is left out here and " DESC"
        // is handed to GetIndexFieldNames instead.
        if (descending && !FDialect.FIndexDescColumns)
            words += "DESC ";
        const std::string fields
            = FNames.GetIndexFieldNames(table, index.Fields, descending && FDialect.FIndexDescColumns ? " DESC" : "");
        FScript.WriteLine("CREATE" + words + "INDEX " + name + " ON " + qualifiedName + " (" + fields + ")"
                          + FDialect.FScriptTerm);
    }
    FScript.WriteLine("");
}

// Goes through the fields in index order and finds each one's type by exact source name. Since
// types is read by field index, it needs an entry for each field, even an empty one.
std::string TStructureWriter::UnindexableColumn(const TTable& table, const TIndexDef& index,
                                                const std::vector<std::string>& types) const
{
    const auto& defs = table.FieldDefs();
    try {
        for (const TField& field : table.GetFieldList(index.Fields))
            for (size_t i = 0; i < defs.size(); ++i)
                if (defs[i].Name == field.FieldName()) {
                    if (FDialect.CannotIndex(types[i]))
                        return defs[i].Name;
                    break;
                }
    } catch (const std::exception&) {
        // An index that names a missing field fails where its statement is made.
    }
    return {};
}

std::string TStructureWriter::GetPrimaryKeyClause(const TTable& table) const
{
    // The first primary index settles the clause. The leading blanks line it up with the columns,
    // and the comma is left to the caller, who knows what follows.
    for (const TIndexDef& index : table.IndexDefs())
        if (index.Options & ixPrimary)
            return "  PRIMARY KEY (" + FNames.GetIndexFieldNames(table, index.Fields) + ")";
    return {};
}

// Unlike IsNotNullField, this ignores the NotNullIndex choice: any index not built on an
// expression counts, unique or not.
bool TStructureWriter::IsIndexedField(const TTable& table, const std::string& fieldName) const
{
    try {
        for (const TIndexDef& index : table.IndexDefs())
            if (!(index.Options & ixExpression))
                for (const TField& field : table.GetFieldList(index.Fields))
                    if (field.FieldName() == fieldName)
                        return true;
    } catch (const std::exception&) {
        // An index that names a missing field gives no statement.
    }
    return false;
}

bool TStructureWriter::IsNotNullField(const TTable& table, const std::string& fieldName) const
{
    try {
        for (const TIndexDef& index : table.IndexDefs()) {
            if (index.Options & ixExpression)
                continue;
            // With NotNullIndex on, only primary and unique indexes make a field NOT NULL. With it
            // off, a plain index on CITY is enough to propose CITY for NOT NULL.
            if (FChoices.NotNullIndex && !(index.Options & (ixPrimary | ixUnique)))
                continue;
            for (const TField& field : table.GetFieldList(index.Fields))
                if (field.FieldName() == fieldName)
                    return true;
        }
    } catch (const std::exception&) {
        // An index that names a missing field makes no field NOT NULL.
    }
    return false;
}

} // namespace tabscribe
